#!/usr/bin/env bash
# Runs a command against a private PulseAudio server whose default sink is a null sink, then
# stops that server, whatever happens. Usage: with-pulse.sh COMMAND [ARGS...]
# For the command: PULSE_SERVER points at the server, DESKCLOCK_PULSE_PID is its process id.
# Exits 77 (skipped) when PulseAudio is not installed.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 64
fi
for tool in pulseaudio pactl; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-pulse: $tool is not installed (scripts/setup.sh installs it)" >&2
    exit 77
  fi
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/deskclock-pulse.XXXXXX")
pa_pid=
cleanup() {
  if [[ -n $pa_pid ]]; then
    kill "$pa_pid" 2>/dev/null || true
    wait "$pa_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$(dirname "$0")/support/pulse-server.sh" "$dir" &
pa_pid=$!
export PULSE_SERVER="unix:$dir/native" DESKCLOCK_PULSE_PID=$pa_pid

ready=
for _ in $(seq 50); do
  if pactl info >/dev/null 2>&1; then
    ready=1
    break
  fi
  kill -0 "$pa_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $ready ]]; then
  echo "with-pulse: the PulseAudio server did not start; its log:" >&2
  cat "$dir/pa.log" >&2
  exit 1
fi
pactl set-default-sink nullsink

status=0
"$@" || status=$?
exit "$status"
