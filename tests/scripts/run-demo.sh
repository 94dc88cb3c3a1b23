#!/bin/bash
# run-demo.sh <source folder>: scripts/run-demo in a scratch copy of the project whose other scripts and
# programs are stand-ins (no install, no build; the "program" prints its process id and ends). With a
# display and without one (under xvfb-run), run-demo names the program's own process id in its stop hint
# ("kill <pid>", never a pkill that would end every user's copy) and lists every demo user.
set -euo pipefail
src=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tmp/scripts" "$tmp/build/bin"
cp "$src/scripts/run-demo" "$src/scripts/demo-setup" "$tmp/scripts/"
for s in install-deps build demo-settings; do printf '#!/bin/sh\nexit 0\n' >"$tmp/scripts/$s"; done
printf '#!/bin/sh\necho "programa $$"\n' >"$tmp/build/bin/zirovuzur"
printf '#!/bin/sh\n: >"$1"\n' >"$tmp/build/bin/zirovuzur-mkdb"
chmod +x "$tmp"/scripts/* "$tmp"/build/bin/*

confere() { # <how> <output>
  local pid
  pid=$(sed -n 's/^programa \([0-9][0-9]*\)$/\1/p' <<<"$2")
  [ -n "$pid" ] || fail "$1: the program did not run: $2"
  grep -q "process $pid;.* kill $pid\$" <<<"$2" || fail "$1: no stop hint with the program's id $pid: $2"
  ! grep -q pkill <<<"$2" || fail "$1: pkill in the output: $2"
  grep -q "ADMIN" <<<"$2" || fail "$1: the demo users without ADMIN: $2"
}

unset ZV_BUILD_DIR
out=$(DISPLAY=:0 "$tmp/scripts/run-demo" 2>&1) || fail "with a display: $out"
confere "with a display" "$out"
if command -v xvfb-run >/dev/null; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/scripts/run-demo" 2>&1) || fail "under xvfb-run: $out"
  grep -q "no display" <<<"$out" || fail "under xvfb-run: $out"
  confere "under xvfb-run" "$out"
fi
echo "run-demo names the program's process id"
