#!/usr/bin/env bash
# Runs the built test suite several times while busy processes load every core, and lists
# each test that failed with how many runs it failed in. A test that only passes on an
# idle machine shows up here before it blocks CI.
#   bash tools/stress-tests.sh [busy] [runs] [build-dir]
#   busy: busy processes to start (default: one per core); runs: suite runs (default 3);
#   build-dir: a configured and built tree (default: build; build-asan for the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."

busy=${1:-$(nproc)}
runs=${2:-3}
build_dir=${3:-build}
for n in "$busy" "$runs"; do
  if ! [[ $n =~ ^[0-9]+$ ]]; then
    echo "usage: $0 [busy] [runs] [build-dir]  (counts are whole numbers)" >&2
    exit 2
  fi
done
if [[ ! -f $build_dir/CTestTestfile.cmake ]]; then
  echo "$build_dir is not a built tree: build it first (see README)" >&2
  exit 2
fi

# The busy processes and the running suite are ours alone: they are ended by their PIDs
# on any exit. The suite runs in its own process group, so that ending it ends its tests,
# and in the background, so that a signal is handled at once rather than after the run.
busy_pids=()
suite_pid=
stop_all() {
  if [[ -n $suite_pid ]]; then
    kill -- "-$suite_pid" 2>/dev/null || true
    wait "$suite_pid" 2>/dev/null || true
    suite_pid=
  fi
  if ((${#busy_pids[@]})); then
    kill "${busy_pids[@]}" 2>/dev/null || true
    wait "${busy_pids[@]}" 2>/dev/null || true
  fi
  busy_pids=()
}
trap stop_all EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
for ((i = 0; i < busy; i++)); do
  bash -c 'while :; do :; done' &
  busy_pids+=("$!")
done

logs=$(mktemp -d)
declare -A failures=()
failed_runs=0
for ((run = 1; run <= runs; run++)); do
  log="$logs/run-$run.log"
  start=$SECONDS
  setsid -w ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" >"$log" 2>&1 &
  suite_pid=$!
  status=0
  wait "$suite_pid" || status=$?
  suite_pid=
  if ((status == 0)); then
    echo "run $run/$runs: passed ($((SECONDS - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg))"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $run/$runs: FAILED ($((SECONDS - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg)); log: $log"
    # ctest's closing list: "  12 - Suite.Name (Failed)"; a run that failed before it
    # listed anything (discovery, a missing binary) counts under its own name.
    listed=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/p')
    [[ -n $listed ]] || listed="(run-failed-without-a-test-list)"
    while read -r name; do
      failures[$name]=$((${failures[$name]:-0} + 1))
    done <<<"$listed"
  fi
done
stop_all

echo
echo "$runs runs with $busy busy processes on $(nproc) cores, build $build_dir: $failed_runs failed"
if ((${#failures[@]})); then
  echo "failing tests (runs failed):"
  for name in "${!failures[@]}"; do
    printf '%6d  %s\n' "${failures[$name]}" "$name"
  done | sort -rn
  echo "logs kept in $logs"
  exit 1
fi
rm -rf "$logs"
