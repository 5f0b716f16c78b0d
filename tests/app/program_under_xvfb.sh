#!/usr/bin/env bash
# The real program on a virtual X display. A first start (no settings file) shows the
# defaults dialog before the main window; OK stores the defaults; the main window follows
# with its versioned caption; closing it ends the program. Screenshots of both windows are
# left in the screenshot directory.
# Usage: program_under_xvfb.sh <brevalo> <x11_close_window> <screenshot dir>
set -euo pipefail
# The tools match Japanese captions, which needs a UTF-8 locale whatever the caller's is;
# the program itself runs in the caller's locale (see below).
caller_unset=()
caller_set=()
for v in LANG LC_ALL LC_CTYPE LC_MESSAGES; do
    if [ -n "${!v+x}" ]; then caller_set+=("$v=${!v}"); else caller_unset+=(-u "$v"); fi
done
caller_locale=(env "${caller_unset[@]}" "${caller_set[@]}")
export LC_ALL=C.UTF-8
program=$1
closer=$2
shots=$3

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
fi
for tool in xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done
# The screenshots are a by-product; without ImageMagick the checks still run.
shots_possible=1
if ! command -v import >/dev/null || ! command -v identify >/dev/null; then
    echo "note: ImageMagick (import, identify) is missing, so no screenshots are taken"
    shots_possible=0
fi

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    if [ -s "$work/brevalo.log" ]; then
        echo "--- the program's output:"
        tail -n 60 "$work/brevalo.log"
    fi
    exit 1
}
# The window id of the only visible window whose caption matches, waiting up to 20 s.
find_window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
size_of() {
    xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}
screenshot() {
    [ "$shots_possible" -eq 1 ] || return 0
    sleep 0.5  # let the window paint itself
    import -window "$1" "$2"
    colours=$(identify -format '%k' "$2")
    [ "$colours" -gt 20 ] || fail "$2 looks empty ($colours colours)"
}

# A copy of the program in its own folder, so its settings file lives there.
cp "$program" "$work/brevalo"
mkdir -p "$shots"

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
# Under AddressSanitizer: libxkbcommon-x11 strndup()s a keymap name from a buffer that is
# exactly as long as the name, which strict string checks take for an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

"${caller_locale[@]}" "$work/brevalo" >"$work/brevalo.log" 2>&1 &
app_pid=$!

dialog=$(find_window '^標準設定$') || true
[ -n "$dialog" ] || fail "the defaults dialog did not appear"
if xdotool search --onlyvisible --name 'Brevalo' >/dev/null 2>&1; then
    fail "the main window is shown before the defaults dialog has closed"
fi
[ ! -e "$work/brevalo.ini" ] || fail "a settings file exists before OK"
[ "$(size_of "$dialog")" = "560x280" ] || fail "dialog size $(size_of "$dialog"), expected 560x280"

# Type an author name into txtMaker (page 1, 1635/240 twips inside the panel at 240/480).
xdotool mousemove --window "$dialog" 200 57 click 1
xdotool type --delay 30 'Taro Yamada'
screenshot "$dialog" "$shots/screenshot-defaults.png"
# OK: 360/3360 twips, 1335 x 375.
xdotool mousemove --window "$dialog" 68 236 click 1

main=$(find_window '^Brevalo　Ver\.1\.2\.1$') || true
[ -n "$main" ] || fail "the main window with the caption Brevalo　Ver.1.2.1 did not appear"
[ -f "$work/brevalo.ini" ] || fail "OK wrote no settings file"
grep -q $'^MAKER=Taro Yamada\r$' "$work/brevalo.ini" || fail "MAKER not stored: $(cat -A "$work/brevalo.ini")"
grep -q $'^CUTLINE2=80\r$' "$work/brevalo.ini" || fail "CUTLINE2 not stored"
for name in strINSTALL strUNINSTALL strRESPONS strFurikomi strKakitome; do
    [ -f "$work/$name.sav" ] || fail "$name.sav was not written"
done
if xdotool search --onlyvisible --name '^標準設定$' >/dev/null 2>&1; then
    fail "the defaults dialog is still shown"
fi
[ "$(size_of "$main")" = "543x427" ] || fail "main window size $(size_of "$main"), expected 543x427"
screenshot "$main" "$shots/screenshot-main.png"

# The close box ends the program.
"$closer" "$main" || fail "could not ask the main window to close"
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program still runs after its main window was closed"
fi
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
