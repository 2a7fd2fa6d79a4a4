# Kivo starts whatever a crash, a full disk or another program left in its
# way, and says so where it cannot go on: an empty or garbage lock file is
# taken over, a read-only data folder still gives a running Kivo (which says
# nothing can be saved), and a file that is not Kivo's socket is neither
# deleted nor taken for a running Kivo.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Root writes into any folder; in a user namespace of its own it keeps its
# user id but not that power, so a read-only folder is read-only again.
start_kivo_where_permissions_hold() {
  if [ "$(id -u)" -eq 0 ]; then
    QT_QPA_PLATFORM=xcb unshare -U "$KIVO_BIN" >"$KIVO_LOG" 2>&1 &
    KIVO_PID=$!
  else
    start_kivo
  fi
}

run_briefly() {
  ${2:-start_kivo}
  wait_until 'grep -q "started" "$KIVO_LOG"' 15 || fail "$1: kivo did not start"
  sleep 1
  kill -0 "$KIVO_PID" 2>/dev/null || fail "$1: kivo exited during start-up"
  stop_kivo
  [ "$KIVO_STATUS" -eq 0 ] || fail "$1: kivo exited with status $KIVO_STATUS on SIGTERM"
}

# Lock files left empty and with garbage.
make_private_home
mkdir -p "$XDG_CONFIG_HOME/Zelt" "$XDG_DATA_HOME/Zelt"
: >"$XDG_CONFIG_HOME/Zelt/kivo.lock"
printf '\377\376 not a process\n' >"$XDG_DATA_HOME/Zelt/kivo.lock"
run_briefly "leftover lock files"
check_log_clean

# A data folder that takes no writes.
make_private_home
mkdir -p "$XDG_CONFIG_HOME/Zelt" "$XDG_DATA_HOME/Zelt"
chmod 500 "$XDG_DATA_HOME/Zelt"
run_briefly "read-only data folder" start_kivo_where_permissions_hold
chmod 700 "$XDG_DATA_HOME/Zelt"
grep -q "nothing can be saved in $XDG_DATA_HOME/Zelt" "$KIVO_LOG" || fail "read-only data folder: not reported"
[ "$(grep -c "nothing can be saved" "$KIVO_LOG")" -eq 1 ] || fail "read-only data folder: reported more than once"

# A regular file where the instance socket goes; the desktop's
# notification service says why Kivo did not start.
make_private_home
socket_path="$XDG_RUNTIME_DIR/kivo-test.socket"
export KIVO_INSTANCE_NAME="$socket_path"
echo "keep me" >"$socket_path"
notices="$E2E_HOME/notices.log"
"${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}/tool_notification_service" >"$notices" 2>&1 &
NOTICES_PID=$!
trap 'kill "$NOTICES_PID" 2>/dev/null' EXIT
wait_until 'grep -q ready "$notices"' 10 || fail "the notification service did not start"
start_kivo
wait_until '! kill -0 "$KIVO_PID"' 15 || { stop_kivo; fail "a file at the socket path: kivo started anyway"; }
wait "$KIVO_PID"
status=$?
[ "$status" -ne 0 ] || fail "a file at the socket path: kivo left with status 0"
grep -q "not a socket" "$KIVO_LOG" || fail "a file at the socket path: no message says why"
[ "$(cat "$socket_path")" = "keep me" ] || fail "a file at the socket path was changed or deleted"
grep -q "^Kivo can't start|.*not a socket" "$notices" || fail "a file at the socket path: nothing on screen says why ($(cat "$notices"))"

echo "PASS: kivo starts over leftover locks and a read-only data folder, and leaves a foreign file alone, saying so"
