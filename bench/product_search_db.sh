#!/bin/sh
# product_search_db.sh <database.fdb> [<build dir>]
# Builds the product-search benchmark's database (100,000 products) with the project's zirovuzur-mkdb:
# the ERP schema, the label tables and bench/product_search_db.sql. The benchmark program
# (bench_product_search) uses it when ZV_BENCH_PRODUTOS_DB names it; without that it builds its own
# copy from the same scripts in a temporary folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
db=${1:?usage: product_search_db.sh <database.fdb> [<build dir>]}
build=${2:-$root/build}
"$build/bin/zirovuzur-mkdb" --replace "$db" "$root/db/erp_schema.sql" "$root/db/labels_schema.sql" \
  "$here/product_search_db.sql"
