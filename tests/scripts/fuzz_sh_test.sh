#!/usr/bin/env bash
# scripts/fuzz.sh on stand-ins for the fuzz targets that end their runs in each
# way libFuzzer does: at the time limit, stopped by a signal (exit 72, or
# killed by one), at the time limit after a worker crashed, or not at all. An
# interrupted run reports its executions and is no fault; a crash and a
# target that cannot run are. SIGTERM to the script stops the running target
# with its workers and skips the rest, and the scratch folders the target left
# are removed; SIGTERM while the targets are still being built stops the build.
#   fuzz_sh_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/build/fuzz"
export HEXLAND_FUZZ_BUILD="$work/build" FAKE_PID="$work/fake.pid"

for target in data_files script store_file store_values; do
  cat > "$work/build/fuzz/${target}_fuzz" <<'FAKE'
#!/bin/sh
# FAKE_FUZZ says how the run ends.
prefix=
for arg in "$@"; do
  case $arg in -artifact_prefix=*) prefix=${arg#-artifact_prefix=} ;; esac
done
progress() {
  echo "#$1: cov: 10 ft: 20 corp: 5 exec/s 100 oom/timeout/crash: $2 time: 10s job: 3 dft_time: 0"
}
case $FAKE_FUZZ in
  limit)
    progress 1000 0/0/0
    echo "INFO: fuzzed for 10 seconds, wrapping up soon"
    echo "INFO: exiting: 0 time: 10s"
    exit 0 ;;
  interrupted)
    progress 1000 0/0/0
    echo "==1== libFuzzer: run interrupted; exiting"
    exit 72 ;;
  killed)
    progress 1000 0/0/0
    kill -TERM $$
    sleep 5
    exit 0 ;;
  limit_after_a_crash)
    progress 1000 0/0/1
    echo crash > "${prefix}crash-0123"
    echo "INFO: exiting: 77 time: 10s"
    exit 77 ;;
  cannot_run)
    echo "ERROR: the seed corpus cannot be read"
    exit 1 ;;
  waits)
    progress 1000 0/0/0
    trap 'echo "==1== libFuzzer: run interrupted; exiting"; exit 72' TERM
    # A worker of its own, as -fork has.
    sleep 60 &
    mkdir "$HEXLAND_FUZZ_TMPDIR/hexland-fuzz-data-left"
    echo "$$ $! $HEXLAND_FUZZ_TMPDIR" > "$FAKE_PID"
    wait
    exit 0 ;;
esac
exit 3
FAKE
  chmod +x "$work/build/fuzz/${target}_fuzz"
done

fail() {
  echo "fuzz_sh_test: $*" >&2
  exit 1
}

# Waits up to 20 s for a stand-in to write its process ids to $FAKE_PID.
await_fake_pid() {
  for _ in $(seq 200); do
    [ -s "$FAKE_PID" ] && return 0
    sleep 0.1
  done
  return 1
}

# Whether process $1 has ended within 5 s.
ended() {
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# case  expected exit  what the summary must say
cases=(
  "limit 0 script: 1000 executions in 10 s (100 a second, 1 job(s)), corpus 5, oom/timeout/crash 0/0/0, 0 new fault inputs (exit 0)"
  "interrupted 0 script: 1000 executions in 10 s (100 a second, 1 job(s)), corpus 5, oom/timeout/crash 0/0/0, 0 new fault inputs (exit 72, interrupted)"
  "killed 0 script: 1000 executions in 10 s (100 a second, 1 job(s)), corpus 5, oom/timeout/crash 0/0/0, 0 new fault inputs (exit 143, interrupted)"
  "limit_after_a_crash 1 script: 1000 executions in 10 s (100 a second, 1 job(s)), corpus 5, oom/timeout/crash 0/0/1, 1 new fault inputs (exit 77)"
  "cannot_run 1 script: 0 executions in 5 s (0 a second, 1 job(s)), corpus 0, oom/timeout/crash 0/0/0, 0 new fault inputs (exit 1, failed: ERROR: the seed corpus cannot be read)"
)
for entry in "${cases[@]}"; do
  read -r mode expected line <<<"$entry"
  status=0
  FAKE_FUZZ=$mode "$source/scripts/fuzz.sh" script 5 > "$work/$mode.out" 2>&1 || status=$?
  [ "$status" -eq "$expected" ] || { cat "$work/$mode.out" >&2; fail "$mode: exit $status, not $expected"; }
  grep -qxF "$line" "$work/$mode.out" || { cat "$work/$mode.out" >&2; fail "$mode: no line \"$line\""; }
  if [ "$expected" -eq 0 ]; then
    grep -qx "no faults found" "$work/$mode.out" || fail "$mode: not reported as without faults"
  else
    grep -q "^faults found" "$work/$mode.out" || fail "$mode: the fault is not reported"
  fi
done

# SIGTERM to the script while the first target runs.
rm -f "$FAKE_PID"
FAKE_FUZZ=waits "$source/scripts/fuzz.sh" all 600 > "$work/stopped.out" 2>&1 &
script=$!
await_fake_pid || { kill "$script"; cat "$work/stopped.out" >&2; fail "the stand-in did not start"; }
read -r fake worker scratch < "$FAKE_PID"
kill -TERM "$script"
status=0
wait "$script" || status=$?
[ "$status" -eq 0 ] || { cat "$work/stopped.out" >&2; fail "stopped: exit $status, not 0"; }
for expect in \
  "data_files: 1000 executions in 10 s (100 a second, 1 job(s)), corpus 5, oom/timeout/crash 0/0/0, 0 new fault inputs (exit 72, interrupted)" \
  "script: not run (stopped by SIGTERM)" "store_file: not run (stopped by SIGTERM)" \
  "store_values: not run (stopped by SIGTERM)" "stopped by SIGTERM" "no faults found"; do
  grep -qxF "$expect" "$work/stopped.out" || { cat "$work/stopped.out" >&2; fail "stopped: no line \"$expect\""; }
done
for pid in "$fake" "$worker"; do
  ended "$pid" || fail "stopped: process $pid of the target still runs"
done
[ ! -e "$scratch" ] || fail "stopped: the target's scratch folder $scratch is left"

# SIGTERM to the script while it still builds the targets: a copy of the
# script in a tree of its own, whose setup.sh stands in for the build with a
# compiler that would run for a minute.
mkdir -p "$work/tree/scripts"
cp "$source/scripts/fuzz.sh" "$work/tree/scripts/"
cat > "$work/tree/scripts/setup.sh" <<'FAKE'
#!/bin/sh
sleep 60 &
echo "$$ $!" > "$FAKE_PID"
wait
FAKE
chmod +x "$work/tree/scripts/setup.sh"
rm -f "$FAKE_PID"
HEXLAND_FUZZ_BUILD= "$work/tree/scripts/fuzz.sh" all 600 > "$work/building.out" 2>&1 &
script=$!
await_fake_pid || { kill "$script"; cat "$work/building.out" >&2; fail "the stand-in build did not start"; }
read -r builder compiler < "$FAKE_PID"
kill -TERM "$script"
status=0
wait "$script" || status=$?
[ "$status" -eq 1 ] || { cat "$work/building.out" >&2; fail "stopped while building: exit $status, not 1"; }
grep -qxF "fuzz.sh: stopped by SIGTERM while building; no target was run" "$work/building.out" ||
  { cat "$work/building.out" >&2; fail "stopped while building: not reported"; }
for pid in "$builder" "$compiler"; do
  ended "$pid" || { kill "$pid"; fail "stopped while building: process $pid of the build still runs"; }
done
echo "fuzz_sh_test: ok"
