#!/usr/bin/env bash
# Runs each fuzzer for a bounded time from its seed corpus (crash cases included) and records
# how many inputs it tried. Usage: fuzz/run.sh <fuzz build folder> <seconds per target>
set -euo pipefail
build=$1 seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
total=0
rm -rf "$build/artifacts"
for target in command_interpreter leading_number read_song; do
  work="$build/corpus-work/$target" log="$build/fuzz-$target.log"
  mkdir -p "$work" "$build/artifacts"
  dict=()
  [[ -f $here/$target.dict ]] && dict=(-dict="$here/$target.dict")
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "$here/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$target failed; the input is in $build/artifacts/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz_$target: ${runs:-0} inputs in ${seconds} s"
  total=$((total + ${runs:-0}))
done
echo "$total" >"$build/fuzz-inputs.txt"
