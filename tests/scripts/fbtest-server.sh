#!/bin/bash
# The test server's control never uses or stops a server it did not start: a "foreign" instance keeps
# running through starts, refused starts on its port, restarts and stops of ours, and a stale pid file
# holding its pid.
set -euo pipefail
ctl=$1/scripts/fbtest-server.sh
if [ ! -x /usr/sbin/firebird ] || ! command -v isql-fb >/dev/null; then
  echo "no Firebird server program: skipped"
  exit 77
fi
foreign=$(mktemp -d)
ours=$(mktemp -d)
cleanup() {
  FB_TEST_ROOT=$foreign "$ctl" stop >/dev/null 2>&1 || true
  FB_TEST_ROOT=$ours "$ctl" stop >/dev/null 2>&1 || true
  rm -rf "$foreign" "$ours"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
ctl_ours() { FB_TEST_ROOT=$ours "$ctl" "$@"; }

# SQL through the foreign server, with its own credentials.
foreign_sql() {
  local port password
  port=$(cat "$foreign/port")
  password=$(cat "$foreign/password")
  printf "%s\n" "$1" | isql-fb -q -user SYSDBA -password "$password" "127.0.0.1/$port:$foreign/data/f.fdb"
}

FB_TEST_ROOT=$foreign "$ctl" start
pid=$(cat "$foreign/server.pid")
printf "create database '127.0.0.1/%s:%s/data/f.fdb' user 'SYSDBA' password '%s';\n" \
  "$(cat "$foreign/port")" "$foreign" "$(cat "$foreign/password")" | isql-fb -q

# Asked for the foreign server's port, ours refuses to start instead of using it.
if FB_TEST_PORT=$(cat "$foreign/port") ctl_ours start; then fail "started on a port another server holds"; fi
# A stale pid file naming the foreign server: stop leaves it alone.
echo "$pid" > "$ours/server.pid"
ctl_ours stop
# Without an instance folder the control refuses to act.
if FB_TEST_ROOT= "$ctl" stop 2>/dev/null; then fail "stop without FB_TEST_ROOT"; fi
# Ours starts on a port of its own; stopping and restarting it touches only it.
ctl_ours start
[ "$(cat "$ours/port")" != "$(cat "$foreign/port")" ] || fail "same port as the foreign server"
ctl_ours stop
ctl_ours start
ctl_ours stop

[ "$(FB_TEST_ROOT=$foreign "$ctl" status)" = "running (pid $pid)" ] || fail "the foreign server was stopped"
foreign_sql "select 'ainda aqui' from rdb\$database;" | grep -q "ainda aqui" || fail "the foreign server does not answer"
