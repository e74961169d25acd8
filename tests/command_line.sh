#!/usr/bin/env bash
# The built program with no display: --help and --version answer (exit 0), a start says in one
# line that there is no display (exit 1), and a wrong option is one line (exit 2); never Qt's
# abort. Then the manual page lists the options --help lists.
# Usage: command_line.sh PROGRAM MANUAL_PAGE
set -euo pipefail
program=$1
manual=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

no_display="deskclock: no display to show the clock on; start it from a desktop session, or set DISPLAY"
# arguments | exit code | standard output's first line (a pattern) | standard error, whole
cases=(
    "--help|0|^Usage: deskclock \[OPTION\]\.\.\.$|"
    "--version|0|^deskclock [0-9]+\.[0-9]+\.[0-9]+$|"
    "|1||$no_display"
    "--frobnicate|2||deskclock: unknown option '--frobnicate'; 'deskclock --help' lists the options"
)
for row in "${cases[@]}"; do
    IFS='|' read -r arguments code first error <<<"$row"
    status=0
    # shellcheck disable=SC2086  # the row's arguments, split
    timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$program" $arguments >"$work/out" 2>"$work/err" </dev/null || status=$?
    echo "deskclock $arguments: exit $status, $(wc -l <"$work/out") lines out, $(wc -l <"$work/err") lines error"
    ((status == code)) || { cat "$work/err"; fail "deskclock $arguments: exit $status, not $code"; }
    if [[ -n $first ]]; then
        head -n 1 "$work/out" | grep -qE "$first" || fail "deskclock $arguments: standard output starts '$(head -n 1 "$work/out")'"
    else
        [[ ! -s $work/out ]] || fail "deskclock $arguments: wrote to standard output"
    fi
    if [[ -n $error ]]; then
        diff <(printf '%s\n' "$error") "$work/err" || fail "deskclock $arguments: standard error is not the one line"
    else
        [[ ! -s $work/err ]] || { cat "$work/err"; fail "deskclock $arguments: wrote to standard error"; }
    fi
done

# The options as --help lists them and as the manual page's OPTIONS section does.
options() { grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort; }
env -u DISPLAY "$program" --help | sed -n '/^Options:/,/^$/p' | options >"$work/help-options"
MANWIDTH=200 man -l "$manual" 2>/dev/null | col -b |
    sed -n '/^OPTIONS/,/^[A-Z]/{/^       -/p}' | options >"$work/manual-options"
echo "options: $(tr '\n' ' ' <"$work/help-options")"
[[ -s $work/help-options ]] || fail "--help lists no option"
diff "$work/help-options" "$work/manual-options" || fail "--help and deskclock(1) list different options"
# The manual page quotes the line the program writes without a display (grep reads it all: an
# early exit would break the pipe under pipefail).
MANWIDTH=200 man -l "$manual" 2>/dev/null | col -b | grep -F "$no_display" >/dev/null ||
    fail "deskclock(1) does not quote the line without a display"
echo "ok"
