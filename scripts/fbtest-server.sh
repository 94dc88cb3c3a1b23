#!/bin/bash
# fbtest-server.sh start|stop|status|env — a private Firebird 3 server for the tests.
#
# The instance lives in the folder named by FB_TEST_ROOT (made by the first `start`): a private Firebird
# root (Debian's firebird.conf with its own port, 127.0.0.1 only and its own security database with a
# random SYSDBA password), its lock, temp and data folders, log and pid file. It listens on a free port of
# 127.0.0.1 chosen at the first start (FB_TEST_PORT asks for one) and kept for later starts, so a test may
# stop and start it again. A server already listening on that port is never used, and `stop` ends only
# the process that this instance started (checked by its program and its FIREBIRD root), never another
# server. It runs as the calling user.
#
# `env` prints the variables the server tests read: FB_TEST_SERVER (127.0.0.1/port), FB_USER, FB_PASS,
# FB_TEST_DIR (a folder the server writes). Example (what scripts/test does):
#   export FB_TEST_ROOT=$(mktemp -d) FB_TEST_SERVER_CTL=scripts/fbtest-server.sh
#   scripts/fbtest-server.sh start && eval "$(scripts/fbtest-server.sh env)"
#   ...; scripts/fbtest-server.sh stop; rm -rf "$FB_TEST_ROOT"
set -euo pipefail

SERVER=/usr/sbin/firebird
LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
CONF=/etc/firebird/3.0

die() { echo "fbtest-server: $*" >&2; exit 1; }

[ -n "${FB_TEST_ROOT:-}" ] || die "FB_TEST_ROOT does not name the instance's folder"
ROOT=$(cd "$FB_TEST_ROOT" 2>/dev/null && pwd) || die "no folder $FB_TEST_ROOT"
PIDFILE=$ROOT/server.pid

# The pid of this instance's server when it runs: the recorded process must be the server program
# running with this root.
our_pid() {
  local pid
  pid=$(cat "$PIDFILE" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$SERVER" ] || return 1
  tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$ROOT" || return 1
  echo "$pid"
}

# True when process $1 itself listens on 127.0.0.1:$2 (so a client reaches it and no other server).
listens() {
  local pid=$1 hexport inode
  hexport=$(printf '%04X' "$2")
  for inode in $(awk -v p="0100007F:$hexport" '$2 == p && $4 == "0A" { print $10 }' /proc/net/tcp); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "socket:[$inode]" && return 0
  done
  return 1
}

# True while process $1 runs (a child that ended but was not reaped yet does not count).
alive() { [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

setup() {
  [ -x "$SERVER" ] || die "$SERVER is missing (package firebird3.0-server)"
  mkdir -p "$ROOT/intl" "$ROOT/lock" "$ROOT/tmp" "$ROOT/data"
  # Firebird refuses an intl module outside its root, so that one is a copy; the rest is shared.
  cp "$LIB/intl/libfbintl.so" "$CONF/fbintl.conf" "$ROOT/intl/"
  ln -sfn "$LIB/plugins" "$ROOT/plugins"
  ln -sfn "$LIB/firebird.msg" "$ROOT/firebird.msg"
  cp "$CONF/plugins.conf" "$ROOT/"
  printf 'security.db = %s/security3.fdb\n{\n\tRemoteAccess = false\n}\n' "$ROOT" > "$ROOT/databases.conf"
  head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16 > "$ROOT/password"
  chmod 600 "$ROOT/password"
  # The security database, made by the embedded engine under this root: the configuration must name it
  # first, or the user would go to the system's security database.
  configure 0
  grep -qxF "SecurityDatabase = $ROOT/security3.fdb" "$ROOT/firebird.conf" || die "no private security database"
  printf "create database '%s/security3.fdb';\ncreate user SYSDBA password '%s';\ncommit;\n" \
    "$ROOT" "$(cat "$ROOT/password")" |
    FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock FIREBIRD_TMP=$ROOT/tmp isql-fb -q -user SYSDBA >"$ROOT/setup.log" 2>&1 ||
    die "the security database could not be made; see $ROOT/setup.log"
}

# The private firebird.conf, for port $1.
configure() {
  sed -E '/^[[:space:]]*(RemoteServicePort|RemoteBindAddress|SecurityDatabase|ServerMode)[[:space:]]*=/d' \
    "$CONF/firebird.conf" > "$ROOT/firebird.conf"
  cat >> "$ROOT/firebird.conf" <<EOF
# fbtest-server.sh
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $ROOT/security3.fdb
ServerMode = Super
EOF
}

# True when something already answers on 127.0.0.1:$1.
taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts the server on port $1; true once it listens there itself.
launch() {
  ! taken "$1" || return 1
  configure "$1"
  FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock FIREBIRD_TMP=$ROOT/tmp setsid "$SERVER" </dev/null >>"$ROOT/server.log" 2>&1 &
  echo $! > "$PIDFILE"
  local pid=$! _
  for _ in $(seq 1 100); do
    if listens "$pid" "$1"; then echo "$1" > "$ROOT/port"; return 0; fi
    alive "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$PIDFILE"
  return 1
}

start() {
  if pid=$(our_pid); then echo "fbtest-server: already running (pid $pid, port $(cat "$ROOT/port"))"; return 0; fi
  [ -f "$ROOT/security3.fdb" ] || setup
  if [ -f "$ROOT/port" ]; then # a restart keeps its port: the tests' connection strings name it
    launch "$(cat "$ROOT/port")" || die "could not listen on 127.0.0.1:$(cat "$ROOT/port") again; see $ROOT/server.log"
  elif [ -n "${FB_TEST_PORT:-}" ]; then
    launch "$FB_TEST_PORT" || die "could not listen on 127.0.0.1:$FB_TEST_PORT (taken?); see $ROOT/server.log"
  else
    local tries=0
    until launch "$(free_port)"; do
      tries=$((tries + 1))
      [ $tries -lt 5 ] || die "could not listen on a free port; see $ROOT/server.log"
    done
  fi
  echo "fbtest-server: running (pid $(cat "$PIDFILE"), 127.0.0.1 port $(cat "$ROOT/port"), root $ROOT)"
}

stop() {
  local pid _
  if ! pid=$(our_pid); then rm -f "$PIDFILE"; echo "fbtest-server: not running"; return 0; fi
  kill -TERM "$pid"
  for _ in $(seq 1 100); do
    alive "$pid" || { rm -f "$PIDFILE"; echo "fbtest-server: stopped"; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$PIDFILE"
  echo "fbtest-server: killed after 10 s"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
status) if pid=$(our_pid); then echo "running (pid $pid)"; else echo stopped; exit 3; fi ;;
env)
  [ -f "$ROOT/port" ] || die "never started"
  echo "export FB_TEST_SERVER=127.0.0.1/$(cat "$ROOT/port") FB_USER=SYSDBA FB_PASS=$(cat "$ROOT/password")" \
    "FB_TEST_DIR=$ROOT/data"
  ;;
*) echo "usage: FB_TEST_ROOT=<folder> $0 start|stop|status|env" >&2; exit 64 ;;
esac
