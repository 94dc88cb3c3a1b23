#!/bin/bash
# fbtest-server.sh start|stop|status — loopback Firebird 3 SuperServer for tests, no systemd needed.
# Listens on port 3050 of "localhost" only (Debian's firebird.conf: RemoteBindAddress = localhost), which is
# 127.0.0.1 or ::1 depending on /etc/hosts: clients should use "localhost:/path/db.fdb".
set -euo pipefail
up() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null || (exec 3<>/dev/tcp/::1/3050) 2>/dev/null; }
PIDFILE=${FB_PIDFILE:-/run/firebird3.0/fbtest-server.pid}
case "${1:-}" in
start)
  if up; then echo "a server already listens on localhost:3050; using it"; exit 0; fi
  install -d -o firebird -g firebird -m 0770 /run/firebird3.0 /tmp/firebird
  chown firebird:firebird /tmp/firebird        # a root embedded run may have created it as root:root 0770
  start-stop-daemon --start --quiet --oknodo --background --make-pidfile --pidfile "$PIDFILE" \
    --chuid firebird:firebird --exec /usr/sbin/firebird
  for _ in $(seq 1 100); do
    if up; then echo "firebird up, pid $(cat "$PIDFILE")"; exit 0; fi
    sleep 0.1
  done
  echo "firebird did not open localhost:3050; see /var/log/firebird/firebird3.0.log" >&2
  start-stop-daemon --stop --quiet --oknodo --pidfile "$PIDFILE" --retry TERM/5/KILL/5 --remove-pidfile; exit 1 ;;
stop)
  start-stop-daemon --stop --quiet --oknodo --pidfile "$PIDFILE" --retry TERM/10/KILL/5 --remove-pidfile ;;
status)
  start-stop-daemon --status --pidfile "$PIDFILE" && echo running || { echo stopped; exit 3; } ;;
*) echo "usage: $0 start|stop|status" >&2; exit 64 ;;
esac
