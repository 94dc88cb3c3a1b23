#!/bin/bash
# startup.sh [pairs] [cpus]: times bench_startup_login against its floor bench_startup_window as whole
# processes, in turns (login, window, login, ...), and prints each one's median, min and max wall time, the
# median of the pairs' ratios and the ratio of the medians. Run it after scripts/run-demo has written the
# demo settings next to the program (build/bin). `cpus` (a taskset list, e.g. 5,6) pins both programs.
# Without a display it starts its own Xvfb. ZV_BUILD_DIR picks another build folder.
set -eu
pairs=${1:-15}
cpus=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
login=$build/bin/bench_startup_login
window=$build/bench/bench_startup_window
for p in "$login" "$window"; do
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

# Milliseconds of one whole run of the program (it ends itself once its window is painted).
run() {
  local start end
  start=$(date +%s%N)
  (cd "$build/bin" && "${pin[@]}" "$1" >/dev/null 2>&1) || { echo "startup.sh: $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# One warm-up run each (file cache, font cache), not counted.
run "$login" >/dev/null
run "$window" >/dev/null
results=()
for i in $(seq "$pairs"); do
  results+=("$(run "$login") $(run "$window")")
done
printf '%s\n' "${results[@]}" | awk -v pairs="$pairs" '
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
  { login[NR] = $1; window[NR] = $2; ratio[NR] = $1 / $2 }
  END {
    printf "%d pairs, whole processes, wall time\n", NR
    stats("bench_startup_login", login, NR)
    stats("bench_startup_window", window, NR)
    lo = hi = ratio[1]
    for (i = 2; i <= NR; i++) { if (ratio[i] < lo) lo = ratio[i]; if (ratio[i] > hi) hi = ratio[i] }
    printf "ratio per pair         median %8.2f     min %8.2f     max %8.2f\n", median(ratio, NR), lo, hi
    printf "ratio of the medians   %.2f (goal: at most 2)\n", median(login, NR) / median(window, NR)
  }'
