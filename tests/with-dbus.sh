#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus, then stops the bus daemon, whatever happens.
# The bus starts no services on demand: a service is there only when the command puts it there.
# Usage: with-dbus.sh COMMAND [ARGS...]
# For the command: DBUS_SESSION_BUS_ADDRESS points at the bus, DESKCLOCK_BUS_PID is its daemon.
# Exits 77 (skipped) when dbus-daemon is not installed.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 64
fi
if ! command -v dbus-daemon >/dev/null; then
  echo "with-dbus: dbus-daemon is not installed (scripts/setup.sh installs it)" >&2
  exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/deskclock-dbus.XXXXXX")
bus_pid=
cleanup() {
  if [[ -n $bus_pid ]]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cat >"$dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
exec {address_fd}>"$dir/address"
dbus-daemon --config-file="$dir/session.conf" --nofork --nopidfile --print-address="$address_fd" \
  2>"$dir/bus.log" &
bus_pid=$!
exec {address_fd}>&-

address=
for _ in $(seq 50); do
  address=$(head -n 1 "$dir/address")
  [[ -n $address ]] && break
  kill -0 "$bus_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $address ]]; then
  echo "with-dbus: the bus daemon did not start; its log:" >&2
  cat "$dir/bus.log" >&2
  exit 1
fi
export DBUS_SESSION_BUS_ADDRESS=$address DESKCLOCK_BUS_PID=$bus_pid

status=0
"$@" || status=$?
exit "$status"
