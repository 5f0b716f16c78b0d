#!/usr/bin/env bash
# The real program started with arguments. --version and --help: printed to the standard
# output with status 0, with no display at all. On a virtual X display, two arguments: a message
# and no main window, and the program ends with status 2 once the message is closed. One
# file that is no ReadMe: the main window comes up and the file is refused in a message,
# so the argument reached the opening.
# Usage: command_line_under_xvfb.sh <brevalo> <x11_close_window>
set -euo pipefail
export LC_ALL=C.UTF-8  # the tools match Japanese captions
program=$1
closer=$2

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing"; exit 1; }

work=$(mktemp -d)
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/brevalo.log" ] && tail -n 30 "$work/brevalo.log"
    exit 1
}
. "$(dirname "$0")/x_display.sh"
# Waits up to 10 s for the program to end; its exit status goes to $status.
wait_for_end() {
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program still runs ($1)"
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
}

# No desktop is needed for these.
for option in --version --help; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" x.txt \
        >"$work/out.txt" 2>"$work/err.txt" || status=$?
    [ "$status" = 0 ] || fail "$option ended with status $status: $(cat "$work/err.txt")"
    [ ! -s "$work/err.txt" ] || fail "$option wrote to stderr: $(cat "$work/err.txt")"
    first=$(head -n 1 "$work/out.txt")
    case "$option" in
        --version) expected='^Brevalo [0-9]+\.[0-9]+\.[0-9]+$' ;;
        --help) expected='^使い方: brevalo ' ;;
    esac
    grep -qE "$expected" <<<"$first" || fail "$option printed \"$first\""
done

cp "$program" "$work/brevalo"
printf '[DEFAULT]\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n' >"$work/brevalo.ini"
printf 'memo\r\n' >"$work/memo.txt"

start_display
export QT_QPA_PLATFORM=xcb
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

"$work/brevalo" a.txt b.txt >"$work/brevalo.log" 2>&1 &
app_pid=$!
box=$(find_window '^Brevalo$') || true
[ -n "$box" ] || fail "no message for two arguments"
if xdotool search --onlyvisible --name '^Brevalo　Ver' >/dev/null 2>&1; then
    fail "the main window came up despite the refused arguments"
fi
"$closer" "$box" || fail "could not close the message"
wait_for_end "after the message for two arguments"
[ "$status" = 2 ] || fail "the program ended with status $status, not 2"

(cd "$work" && exec ./brevalo memo.txt) >"$work/brevalo.log" 2>&1 &
app_pid=$!
main=$(find_window '^Brevalo　Ver\.1\.2\.1$') || true
[ -n "$main" ] || fail "the main window did not come up"
box=$(find_window '^ReadMeを開けません$') || true
[ -n "$box" ] || fail "the file given on the command line was not opened"
"$closer" "$box" || fail "could not close the message"
# The main window takes no close request while the message is still up.
wait_gone '^ReadMeを開けません$'
"$closer" "$main" || fail "could not ask the main window to close"
wait_for_end "after the main window was asked to close"
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "PASS"
