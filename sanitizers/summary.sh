#!/usr/bin/env bash
# The one summary line of `make test`: the figures the robustness tests and the fuzzers left.
# Reaching it means every test passed, so crashes and hangs are those the fuzzers saved.
# Usage: sanitizers/summary.sh <build> <sanitizer build> <fuzz build>
set -uo pipefail
sum() {  # sum of a figure over the builds' figure files
  cat "$1"/figures/*.txt "$2"/figures/*.txt 2>/dev/null | awk -v k="$3" '$1 == k { s += $2 } END { print s + 0 }'
}
max() {
  cat "$1"/figures/*.txt "$2"/figures/*.txt 2>/dev/null | awk -v k="$3" '$1 == k && $2 > m { m = $2 } END { print m + 0 }'
}
fuzzed=$(cat "$3/fuzz-inputs.txt" 2>/dev/null || echo 0)
inputs=$((fuzzed + $(sum "$1" "$2" inputs)))
crashes=$(find "$3/artifacts" -name 'crash-*' 2>/dev/null | wc -l)
hangs=$(find "$3/artifacts" \( -name 'timeout-*' -o -name 'slow-unit-*' \) 2>/dev/null | wc -l)
echo "Summary: inputs tried $inputs, faults injected $(sum "$1" "$2" faults), crashes $crashes," \
     "hangs $hangs, files changed $(sum "$1" "$2" files_changed) of $(sum "$1" "$2" files_checked)," \
     "memory growth $(max "$1" "$2" memory_growth_kib) KiB"
