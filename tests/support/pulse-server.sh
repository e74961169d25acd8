#!/usr/bin/env bash
# Becomes a private PulseAudio server whose default sink is a null sink, listening on DIR/native,
# with its runtime and state in DIR and its log in DIR/pa.log. The one place that knows how the
# tests start a sound server: run it in the background, poll `pactl info` until it answers, stop
# it by its process id (this script's, as it execs the server). Usage: pulse-server.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir/run" "$dir/state"
chmod 700 "$dir/run"
export PULSE_RUNTIME_PATH="$dir/run" PULSE_STATE_PATH="$dir/state"
exec pulseaudio -n --daemonize=no --system=no --use-pid-file=no \
  --exit-idle-time=-1 --disallow-exit=yes --realtime=no --high-priority=no --log-target=stderr \
  -L "module-null-sink sink_name=nullsink rate=44100 channels=2" \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  -L "module-always-sink" >>"$dir/pa.log" 2>&1
