#!/usr/bin/env bash
# A portable program writes nothing outside its folder: a whole session of the real program
# (start, Save through the save dialog, 開く through the open dialog, close) under a fresh
# home folder leaves that folder as it was; the file dialog's memory stays in the program's
# folder.
# Usage: home_untouched_under_xvfb.sh <brevalo> <x11_close_window>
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

# A home folder as a desktop user has one, with the usual folders already there.
home="$work/home"
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/Documents"
snapshot() { (cd "$home" && find . -printf '%p %y %s %T@\n' | sort); }
before=$(snapshot)

mkdir -m 700 "$work/runtime"
folder="$work/program"
mkdir "$folder"
cp "$program" "$folder/brevalo"
printf '[DEFAULT]\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n' >"$folder/brevalo.ini"

start_display
export QT_QPA_PLATFORM=xcb
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
(cd "$folder" && exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
    HOME="$home" XDG_RUNTIME_DIR="$work/runtime" ./brevalo) >"$work/brevalo.log" 2>&1 &
app_pid=$!

main=$(find_window '^Brevalo　Ver\.') || true
[ -n "$main" ] || fail "the main window did not come up"
# Save (3360/5160 twips below the menu bar, about 22 pixels): the dialog opens in the
# program's folder.
xdotool mousemove --window "$main" $(((3360 + 700) / 15)) $((22 + (5160 + 180) / 15)) click 1
chooser=$(find_window '^名前を付けて保存$') || true
[ -n "$chooser" ] || fail "Save showed no save dialog"
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "ReadMe.txt"
xdotool key Return
for _ in $(seq 100); do
    [ -s "$folder/ReadMe.txt" ] && break
    sleep 0.1
done
[ -s "$folder/ReadMe.txt" ] || fail "Save wrote no ReadMe.txt"
wait_gone '^名前を付けて保存$'

# 開く, the menu bar's second entry, and the file just saved.
xdotool mousemove --window "$main" 80 8 click 1
chooser=$(find_window '^開く$') || true
[ -n "$chooser" ] && [ "$chooser" != "$main" ] || fail "開く showed no open dialog"
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "ReadMe.txt"
xdotool key Return
wait_gone '^開く$'
sleep 0.5
if xdotool search --onlyvisible --name 'ReadMeを開けません' >/dev/null 2>&1; then
    fail "the saved ReadMe could not be opened"
fi

"$closer" "$main" || fail "could not ask the main window to close"
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after its window was closed"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"

after=$(snapshot)
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") || true
    fail "the session changed the home folder"
fi
[ -f "$folder/QtProject.conf" ] || fail "the file dialog kept no state in the program's folder"
echo "PASS"
