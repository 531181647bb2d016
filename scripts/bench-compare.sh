#!/usr/bin/env bash
# Compares the engine's benchmark lines of two builds like for like: rounds of
# the two, one after the other on one core, each round started only while the
# memory is quiet. This machine's memory is shared with work outside it, and
# while that is busy the lines that outgrow the caches run 2x to 6x slower; a
# ray at 100,000 tiles, which waits on memory, tells (about 180 ns when quiet).
#
#   scripts/bench-compare.sh BASE_BUILD [NEW_BUILD] [--filter REGEX] [--rounds N]
#                            [--core N] [--quiet-ns N] [--wait SECONDS]
#
# NEW_BUILD defaults to build/. Prints, for every line, each round's median per
# item of both builds and their ratio (new / base), then the median ratio; a
# round that found no quiet memory within --wait runs anyway and says "busy".
set -euo pipefail
cd "$(dirname "$0")/.."

base=""
new=build
filter='FrameOfTileTweens|SpawnTileLikeTiles|DestroyAndReleaseTileLikeTiles|VerticalRayAtARandomTile'
rounds=3
core=0
quiet_ns=200
wait_s=600
positional=0
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) filter=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    --quiet-ns) quiet_ns=$2; shift 2 ;;
    --wait) wait_s=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench-compare: unknown option $1" >&2; exit 2 ;;
    *)
      if [ $positional -eq 0 ]; then base=$1; else new=$1; fi
      positional=$((positional + 1)); shift ;;
  esac
done
if [ -z "$base" ]; then
  echo "bench-compare: give the base build folder (see --help)" >&2
  exit 2
fi
for b in "$base" "$new"; do
  if [ ! -x "$b/bench/bench_work_bench" ]; then
    echo "bench-compare: $b/bench/bench_work_bench is not built" >&2
    exit 2
  fi
done

probe() {
  taskset -c "$core" "$new/bench/bench_work_bench" \
    --benchmark_filter='VerticalRayAtARandomTile/100000$' 2>/dev/null |
    awk '/^BM_/ {print int($2)}'
}

# One build's medians: "line per_item_ns" a line.
medians() {
  taskset -c "$core" "$1/bench/bench_work_bench" --benchmark_filter="$filter" \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median / {
      name = $1; sub(/_median$/, "", name); sub(/^BM_/, "", name)
      for (i = 2; i <= NF; i++) if ($i ~ /^per_item=/) { v = $i; sub(/^per_item=/, "", v); sub(/[a-z]+$/, "", v); print name, v }
    }'
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for round in $(seq 1 "$rounds"); do
  state=quiet
  waited=0
  while true; do
    ns=$(probe)
    [ -n "$ns" ] && [ "$ns" -le "$quiet_ns" ] && break
    if [ "$waited" -ge "$wait_s" ]; then state=busy; break; fi
    sleep 30
    waited=$((waited + 30))
  done
  echo "round $round: the memory is $state (a ray at 100,000: ${ns:-?} ns)" >&2
  medians "$base" | sed "s/^/$round $state base /" >> "$results"
  medians "$new" | sed "s/^/$round $state new /" >> "$results"
done

# round state build line value -> a row a line and round, then the median ratio.
awk '
  { key = $4 SUBSEP $1; v[$3, key] = $5; state[key] = $2; if (!($4 in seen)) { seen[$4] = 1; order[++n] = $4 } }
  END {
    printf "%-46s %5s %10s %10s %7s\n", "line (ns an item)", "round", "base", "new", "ratio"
    for (i = 1; i <= n; i++) {
      line = order[i]; m = 0
      for (r = 1; r <= 1000; r++) {
        key = line SUBSEP r
        if (!(("base", key) in v) || !(("new", key) in v)) continue
        ratio = v["new", key] / v["base", key]
        printf "%-46s %5s %10.1f %10.1f %7.3f%s\n", line, r, v["base", key], v["new", key], ratio, state[key] == "busy" ? " busy" : ""
        ratios[++m] = ratio
      }
      # The median ratio over the rounds.
      for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (ratios[b] < ratios[a]) { t = ratios[a]; ratios[a] = ratios[b]; ratios[b] = t }
      if (m > 0) printf "%-46s %5s %10s %10s %7.3f\n", line, "all", "", "", m % 2 ? ratios[(m + 1) / 2] : (ratios[m / 2] + ratios[m / 2 + 1]) / 2
    }
  }' "$results"
