#!/bin/sh
# product_search_db.sh [--produtos N] <database.fdb> [<build dir>]
# Builds the product-search benchmark's database with the project's zirovuzur-mkdb: the ERP schema, the
# label tables and bench/product_search_db.sql, with N products (100,000 by default; at most 999,999, what
# the code column holds). The benchmark program (bench_product_search) uses it when ZV_BENCH_PRODUTOS_DB
# names it; without that it builds its own 100,000-product copy in a temporary folder. The
# 999,999-product database takes several minutes: build it once and point the variable at it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
produtos=100000
if [ "${1:-}" = "--produtos" ]; then
  produtos=${2:?usage: product_search_db.sh [--produtos N] <database.fdb> [<build dir>]}
  shift 2
fi
case $produtos in
  *[!0-9]* | '') echo "product_search_db.sh: --produtos takes a number" >&2; exit 64 ;;
esac
if [ "$produtos" -lt 1 ] || [ "$produtos" -gt 999999 ]; then
  echo "product_search_db.sh: --produtos goes from 1 to 999999" >&2
  exit 64
fi
db=${1:?usage: product_search_db.sh [--produtos N] <database.fdb> [<build dir>]}
build=${2:-$root/build}
script=$(mktemp "${TMPDIR:-/tmp}/product_search_db.XXXXXX.sql")
trap 'rm -f "$script"' EXIT
# The catalogue's size is the bound of its loop.
sed "s/WHILE (I <= 100000) DO/WHILE (I <= $produtos) DO/" "$here/product_search_db.sql" > "$script"
grep -q "WHILE (I <= $produtos) DO" "$script"
"$build/bin/zirovuzur-mkdb" --replace "$db" "$root/db/erp_schema.sql" "$root/db/labels_schema.sql" "$script"
