#!/bin/bash
# The first build shows its configure step and says how long it takes (here in a scratch build folder,
# building only the "help" target).
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(ZV_BUILD_DIR=$dir "$1/scripts/build" help 2>&1)
for expected in "build: configuring" "-- Configuring done" "about 5 minutes"; do
  grep -qF -- "$expected" <<<"$out" || { echo "FAIL: no \"$expected\" in:"; echo "$out"; exit 1; }
done
