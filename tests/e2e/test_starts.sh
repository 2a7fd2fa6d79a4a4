# The program starts on a desktop, stays up, and quits cleanly on SIGTERM.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_private_home
start_kivo

sleep 4
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during start-up"
grep -q 'started' "$KIVO_LOG" || fail "kivo did not report its start"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS on SIGTERM"
check_log_clean
echo "PASS: kivo starts, stays up and quits cleanly"
