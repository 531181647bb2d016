#!/usr/bin/env bash
# The long fuzz run: builds the libFuzzer targets in build-fuzz (clang 14) and
# runs each for SECONDS (default 600) on a working copy of its seed corpus,
# going on after a fault, then prints the executions, the speed and the corpus
# size per target and the faults found.
#   scripts/fuzz.sh [--jobs N] [TARGET] [SECONDS]
#     TARGET: data_files, script, store_file, store_values, or all (the default)
#     --jobs N: N worker processes at once for each target (default 1)
# The corpus grows in build-fuzz/fuzz/long/TARGET/corpus from run to run; the
# input of every fault is written to build-fuzz/fuzz/long/TARGET/artifacts/.
# Ctrl-C or SIGTERM (a caller's time limit, for one) stops the running target,
# which reports the executions it did; the targets after it are not run. An
# interrupted run is no fault: a fault is an input that crashed, timed out or
# ran out of memory, or a target that could not run. A stop while the targets
# are still being built stops the build too, and the script exits with 1.
# HEXLAND_FUZZ_BUILD names a fuzz build made already, whose targets run as
# they are (no setup, no build).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=1
if [ "${1:-}" = --jobs ]; then
  jobs=${2:-}
  [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --jobs needs a whole number of at least 1" >&2; exit 2; }
  shift 2
fi
target=${1:-all}
seconds=${2:-600}
all=(data_files script store_file store_values)
case "$target" in
  all) targets=("${all[@]}") ;;
  data_files|script|store_file|store_values) targets=("$target") ;;
  *) echo "fuzz.sh: unknown target $target (one of: ${all[*]}, all)" >&2; exit 2 ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }

# The build and then each fuzzer run in a session of their own (the fuzzer
# with the workers of -fork, the build with its compilers), so that a stop
# reaches all of them at once and nothing else; libFuzzer's answer to SIGTERM
# is to report and exit with 72.
stopped=""
fuzzer=""
stop() {
  stopped=$1
  [ -z "$fuzzer" ] || kill -TERM -- "-$fuzzer" 2>/dev/null || kill -TERM "$fuzzer" 2>/dev/null || true
}
trap 'stop SIGINT' INT
trap 'stop SIGTERM' TERM
trap 'stop SIGHUP' HUP

if [ -n "${HEXLAND_FUZZ_BUILD:-}" ]; then
  build=$HEXLAND_FUZZ_BUILD
else
  setsid "$here/scripts/setup.sh" --fuzz &
  fuzzer=$!
  # A stop that came before the build had a session of its own.
  [ -z "$stopped" ] || kill -TERM -- "-$fuzzer" 2>/dev/null || kill -TERM "$fuzzer" 2>/dev/null || true
  status=0
  # A signal cuts the wait short while the build winds down: wait until it ends.
  while :; do
    status=0
    wait "$fuzzer" || status=$?
    kill -0 "$fuzzer" 2>/dev/null || break
  done
  fuzzer=""
  if [ -n "$stopped" ]; then
    echo "fuzz.sh: stopped by $stopped while building; no target was run" >&2
    exit 1
  fi
  [ "$status" -eq 0 ] || { echo "fuzz.sh: the fuzz build failed (exit $status)" >&2; exit 1; }
  build="$here/build-fuzz"
fi

export SDL_AUDIODRIVER=dummy HEXLAND_DATA="$here/data"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
summary=()
total_faults=0
for name in "${targets[@]}"; do
  [ -z "$stopped" ] || { summary+=("$name: not run (stopped by $stopped)"); continue; }
  work="$build/fuzz/long/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -n "$here/fuzz/corpus/$name"/* "$work/corpus/" 2>/dev/null || true
  if [ "$name" = data_files ]; then
    cmake -DDATA="$here/data" -DOUT="$work/corpus" -P "$here/fuzz/data_seeds.cmake"
  fi
  # libFuzzer stops at a seed folder that does not exist: pass only those that do.
  seeds=("$work/corpus")
  extra=("$here/fuzz/regressions/$name")
  [ "$name" = script ] && extra+=("$here/tests/scenarios")
  for dir in "${extra[@]}"; do
    if [ -d "$dir" ]; then seeds+=("$dir"); else echo "fuzz.sh: no seed folder $dir; going on without it" >&2; fi
  done
  timeout=10
  [ "$name" = store_values ] && timeout=60  # a whole game start and half a second of play
  options=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560
           -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
           -artifact_prefix="$work/artifacts/")
  [ -f "$here/fuzz/$name.dict" ] && options+=(-dict="$here/fuzz/$name.dict")
  # A feature counts as rare while fewer inputs than this reached it (255 by
  # default): libFuzzer looks every feature of every run up in its list of rare
  # ones, which in a new worker holds nearly all of the features of data_files
  # and of store_values (a whole game start: 15,000 features an input).
  case $name in data_files|store_values) options+=(-entropic_feature_frequency_threshold=32) ;; esac
  log="$work/last-run.log"
  before=$(find "$work/artifacts" -type f | wc -l)
  [ -z "$stopped" ] || { summary+=("$name: not run (stopped by $stopped)"); continue; }
  echo "== $name: $seconds s, $jobs job(s) (log: $log)"
  # The target's scratch folders go in one of this run's own, removed after
  # it: a fuzzer stopped by a signal leaves its own behind.
  root=${HEXLAND_FUZZ_TMPDIR:-}
  [ -n "$root" ] || { [ -w /dev/shm ] && root=/dev/shm; } || root=${TMPDIR:-/tmp}
  scratch=$(mktemp -d "$root/hexland-fuzz-run-XXXXXX")
  HEXLAND_FUZZ_TMPDIR=$scratch setsid "$build/fuzz/${name}_fuzz" "${options[@]}" "${seeds[@]}" \
    >"$log" 2>&1 &
  fuzzer=$!
  # A stop that came before the fuzzer had a session of its own.
  [ -z "$stopped" ] || kill -TERM -- "-$fuzzer" 2>/dev/null || kill -TERM "$fuzzer" 2>/dev/null || true
  # A signal cuts a wait short (status above 128) while the fuzzer still
  # winds down: wait again until its own status comes.
  while :; do
    status=0
    wait "$fuzzer" || status=$?
    kill -0 "$fuzzer" 2>/dev/null && continue
    if [ "$status" -gt 128 ]; then
      # It ended while the trap ran: its own status is still to collect.
      again=0
      wait "$fuzzer" 2>/dev/null || again=$?
      [ "$again" -eq 127 ] || status=$again
    fi
    break
  done
  fuzzer=""
  rm -rf "$scratch"
  # The last progress line of fork mode:
  # "#RUNS: cov: C ft: F corp: N exec/s: E oom/timeout/crash: O/T/C time: Ss ...".
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  faults=$(sed -nE 's#.*oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+).*#\1#p' <<<"$last")
  corpus=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  took=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
  after=$(find "$work/artifacts" -type f | wc -l)
  new=$((after - before))
  # Faults: the inputs kept, or as many as the fuzzer counted when it kept
  # fewer (a worker that died before its first input keeps none).
  IFS=/ read -r ooms timeouts crashes <<<"${faults:-0/0/0}"
  found=$((ooms + timeouts + crashes))
  [ "$found" -gt "$new" ] || found=$new
  end="exit $status"
  if [ -n "$stopped" ] || [ "$status" -eq 72 ] || [ "$status" -eq 129 ] || [ "$status" -eq 130 ] ||
     [ "$status" -eq 143 ]; then
    # Stopped by a signal (72: libFuzzer's own exit on one): no fault.
    end="$end, interrupted"
  elif [ "$status" -ne 0 ] && ! grep -qE '^INFO: exiting: [0-9]+ time:' "$log"; then
    # A fuzzer that ends at its time limit exits with the code of its last
    # worker, whose faults are counted above; one that ends otherwise failed.
    found=$((found + 1))
    end="$end, failed: $(grep -m1 -E 'ERROR|error|No such file' "$log" || tail -1 "$log")"
  fi
  total_faults=$((total_faults + found))
  took=${took:-$seconds}
  summary+=("$name: ${runs:-0} executions in $took s ($(( ${runs:-0} / (took > 0 ? took : 1) )) a second, $jobs job(s)), corpus ${corpus:-0}, oom/timeout/crash ${faults:-0/0/0}, $new new fault inputs ($end)")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
[ -z "$stopped" ] || echo "stopped by $stopped"
if [ "$total_faults" -gt 0 ]; then
  echo "faults found: their inputs are under $build/fuzz/long/*/artifacts/" \
       "(replay one with build-fuzz/fuzz/TARGET_fuzz FILE)"
  exit 1
fi
echo "no faults found"
