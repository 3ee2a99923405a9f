#!/usr/bin/env bash
# Compares allocation behaviours side by side in one run, taking turns round by
# round: glibc's default (moving) thresholds, the player's fixed glibc
# thresholds, and Debian's mimalloc and jemalloc preloaded in place of glibc's
# malloc (skipped when libmimalloc2.0 or libjemalloc2 is not installed):
#   scripts/with-xvfb bench/compare_allocation.sh [rounds (2)] [cpus (4-5)]
# Builds bench_render, bench_picture_loading and the player in build/ first.
# Prints per run: frame time median and p99 at 500 and 2000 sprites, each as a
# ratio to the hand-written loop (bench_render), the level-5 load of a
# 12-megapixel JPEG beside the library's own decode and resize
# (bench_picture_loading), and the demo show's peak memory after 30 s of play.
# BEFORE_PLAYER=path adds the demo's peak memory of an earlier player build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VISTALOOM_BUILD_DIR:-$ROOT/build}"
ROUNDS="${1:-2}"
CPUS="${2:-4-5}"
PLAY_SECONDS=30
if [ -z "${DISPLAY:-}" ]; then echo "no display: run under scripts/with-xvfb" >&2; exit 2; fi
cmake --build "$BUILD" -j "${VISTALOOM_JOBS:-4}" --target bench_render bench_picture_loading vistaloom-player demo_show >/dev/null

LIBS=/usr/lib/x86_64-linux-gnu
VARIANTS=(glibc-defaults glibc-fixed)
[ -e "$LIBS/libmimalloc.so.2" ] && VARIANTS+=(mimalloc)
[ -e "$LIBS/libjemalloc.so.2" ] && VARIANTS+=(jemalloc)

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"

# Runs a command under a variant's allocation behaviour.
run_as() {
  local variant="$1"
  shift
  case "$variant" in
    glibc-defaults) "$@" --glibc-defaults ;;
    glibc-fixed) "$@" ;;
    mimalloc) LD_PRELOAD="$LIBS/libmimalloc.so.2" "$@" ;;
    jemalloc) LD_PRELOAD="$LIBS/libjemalloc.so.2" "$@" ;;
  esac
}

# Prints the named columns of a CSV benchmark report's rows whose name matches.
columns() {
  local pattern="$1"
  shift
  awk -F, -v pattern="$pattern" -v wanted="$*" '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
    $1 ~ pattern {
      n = split(wanted, names, " ")
      line = ""
      for (i = 1; i <= n; ++i) line = line sprintf(" %s=%.3f", names[i], $column[names[i]])
      print line
    }'
}

# Peak resident memory (MiB) of the demo show after PLAY_SECONDS of play.
demo_peak() {
  local player="$1" variant="$2" pid peak
  mkdir -p "$WORK/play"
  (cd "$WORK/play" && if [ "$variant" = mimalloc ]; then export LD_PRELOAD="$LIBS/libmimalloc.so.2"; fi &&
    if [ "$variant" = jemalloc ]; then export LD_PRELOAD="$LIBS/libjemalloc.so.2"; fi &&
    exec taskset -c "$CPUS" "$player" "$BUILD/demo/Demo.qlw" >/dev/null 2>&1) &
  pid=$!
  sleep "$PLAY_SECONDS"
  peak="$(awk '/VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo "?")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$peak"
}

echo "allocation comparison: ${VARIANTS[*]}, $ROUNDS rounds, cpus $CPUS"
for round in $(seq 1 "$ROUNDS"); do
  for variant in "${VARIANTS[@]}"; do
    render="$(run_as "$variant" taskset -c "$CPUS" "$BUILD/bench/bench_render" \
      --benchmark_filter=EngineOverFloor --benchmark_format=csv 2>/dev/null)"
    for sprites in 500 2000; do
      echo "round $round $variant render $sprites:$(echo "$render" |
        columns "EngineOverFloor/$sprites/.*_median" med_ratio p99_ratio engine_med_ms engine_p99_ms floor_med_ms floor_p99_ms)"
      echo "round $round $variant render $sprites spread:$(echo "$render" |
        columns "EngineOverFloor/$sprites/.*_spread" med_ratio p99_ratio)"
    done
    pictures="$(run_as "$variant" taskset -c "${CPUS%%[-,]*}" "$BUILD/bench/bench_picture_loading" \
      --benchmark_filter=/5 --benchmark_min_time=3 --benchmark_format=csv 2>/dev/null)"
    echo "round $round $variant pictures level 5:$(echo "$pictures" |
      columns "LoadImageChecked/5" loader_ms library_ms ratio loader_faults library_faults)"
    player="$BUILD/player/vistaloom-player"
    [ "$variant" = glibc-defaults ] && player="${BEFORE_PLAYER:-}"
    if [ -n "$player" ]; then echo "round $round $variant demo peak memory: $(demo_peak "$player" "$variant") MiB"; fi
  done
done
