#!/bin/bash
# startup.sh [turns] [cpus]: times, as whole processes and in turns (painted, ready, floor, painted, ...),
# - the painted login: bench_startup_login, the program ending once its login window has been painted;
# - the ready login: the program itself with ZIROVUZUR_TESTE_PARTIDA, ending once the login window shows
#   its boxes, the database work done (the first attach, the connections, the branches read);
# - the floor: bench_startup_window, a Qt Widgets program that paints one window;
# and prints each one's median, min and max wall time, the median of each turn's ratio to the floor and
# the ratio of the medians. Run it after scripts/run-demo has written the demo settings next to the
# program (build/bin): their database is opened by the embedded engine; settings that name a server's
# alias measure the attach through it. `cpus` (a taskset list, e.g. 5,6) pins the programs. Without a
# display it starts its own Xvfb. ZV_BUILD_DIR picks another build folder.
set -eu
turns=${1:-15}
cpus=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
login=$build/bin/bench_startup_login
ready=$build/bin/zirovuzur
window=$build/bench/bench_startup_window
for p in "$login" "$ready" "$window"; do
  [ -x "$p" ] || { echo "startup.sh: $p is missing (cmake --build build --target $(basename "$p"))" >&2; exit 1; }
done
[ -f "$build/bin/Caminho.Dir" ] || { echo "startup.sh: no demo settings in $build/bin (scripts/run-demo)" >&2; exit 1; }

xvfb=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  # -noreset: as on a desktop, the server does not reset (and compile its keymap again) each time its last
  # client leaves, which would hold up the start of the next program timed.
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

# Microseconds of one whole run of a program (it ends itself at its window; the program's start-up check
# ends with 0 only at its login window's boxes).
run() {
  local start end
  start=$(date +%s%N)
  (cd "$build/bin" && { [ "$1" != "$ready" ] || export ZIROVUZUR_TESTE_PARTIDA=1; } &&
    "${pin[@]}" "$1" >/dev/null 2>&1) || { echo "startup.sh: $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# One warm-up run each (file cache, font cache), not counted.
run "$login" >/dev/null
run "$ready" >/dev/null
run "$window" >/dev/null
results=()
for i in $(seq "$turns"); do
  results+=("$(run "$login") $(run "$ready") $(run "$window")")
done
printf '%s\n' "${results[@]}" | awk '
  function median(a, n,   s, i, j, t) {
    for (i = 1; i <= n; i++) s[i] = a[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
  }
  function stats(name, a, n,   i, lo, hi) {
    lo = hi = a[1]
    for (i = 2; i <= n; i++) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
    printf "%-22s median %8.1f ms  min %8.1f ms  max %8.1f ms\n", name, median(a, n) / 1000, lo / 1000, hi / 1000
  }
  function ratios(name, r, n,   i, lo, hi) {
    lo = hi = r[1]
    for (i = 2; i <= n; i++) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
    printf "%-22s median %8.2f     min %8.2f     max %8.2f\n", name, median(r, n), lo, hi
  }
  { login[NR] = $1; ready[NR] = $2; window[NR] = $3; rlogin[NR] = $1 / $3; rready[NR] = $2 / $3 }
  END {
    printf "%d turns, whole processes, wall time\n", NR
    stats("painted login", login, NR)
    stats("ready login", ready, NR)
    stats("floor (one window)", window, NR)
    ratios("painted / floor", rlogin, NR)
    ratios("ready / floor", rready, NR)
    printf "ratio of the medians   painted %.2f (goal: at most 2), ready %.2f\n", median(login, NR) / median(window, NR), median(ready, NR) / median(window, NR)
  }'
