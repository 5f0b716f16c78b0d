#!/usr/bin/env bash
# The real program on a virtual X display, without a window manager or under one (openbox):
# a first start (no settings file) shows the defaults dialog, a bare tool window, before the
# main window; OK stores the defaults; the main window follows with its versioned caption;
# New asks and resets, the menu entry opens the dialog again and Cancel closes it, and
# through all of it both windows keep their outer sizes, frame included; a Save into a
# missing folder reports why (without a window manager); closing the main window ends the
# program. Screenshots of both windows, the question and the error message are left in the
# screenshot directory.
# Usage: program_under_xvfb.sh <brevalo> <x11_close_window> <screenshot dir> [window manager]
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
wm=${4:-}

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
fi
for tool in xdotool xwininfo xprop $wm; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done
# The screenshots are a by-product; without ImageMagick the checks still run.
shots_possible=1
if ! command -v import >/dev/null || ! command -v identify >/dev/null; then
    echo "note: ImageMagick (import, identify) is missing, so no screenshots are taken"
    shots_possible=0
fi

work=$(mktemp -d)
wm_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    stop_display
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
. "$(dirname "$0")/x_display.sh"
# The outer size, frame included: the client size and the frame the window manager
# reports (none without one).
outer_size() {
    local w h extents left right top bottom
    read -r w h < <(xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((w + left + right))x$((h + top + bottom))"
}
expect_outer() {
    local size
    # A window manager may frame the window a moment after it is shown.
    for _ in $(seq 50); do
        size=$(outer_size "$1")
        [ "$size" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$3: outer size $size, expected $2"
}
# Clicks a control at its design place: twips inside the client area (the main window's
# menu bar lies above it).
click_twips() {
    xdotool mousemove --window "$1" $(($2 / 15)) $(($3 / 15 + ${4:-0})) click 1
}
screenshot() {
    [ "$shots_possible" -eq 1 ] || return 0
    sleep 0.5  # let the window paint itself
    if [ -n "$wm" ]; then
        import -frame -window "$1" "$2"
    else
        import -window "$1" "$2"
    fi
    colours=$(identify -format '%k' "$2")
    [ "$colours" -gt 20 ] || fail "$2 looks empty ($colours colours)"
}

# A copy of the program in its own folder, so its settings file lives there.
cp "$program" "$work/brevalo"
mkdir -p "$shots"

start_display
export QT_QPA_PLATFORM=xcb
if [ -n "$wm" ]; then
    # Its own configuration and none of the user's session.
    HOME="$work" "$wm" --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$wm did not start"
fi
# Under AddressSanitizer: libxkbcommon-x11 strndup()s a keymap name from a buffer that is
# exactly as long as the name, which strict string checks take for an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

# Started in its own folder, where the save dialog then opens.
(cd "$work" && exec "${caller_locale[@]}" ./brevalo) >"$work/brevalo.log" 2>&1 &
app_pid=$!

dialog=$(find_window '^標準設定$') || true
[ -n "$dialog" ] || fail "the defaults dialog did not appear"
if xdotool search --onlyvisible --name 'Brevalo' >/dev/null 2>&1; then
    fail "the main window is shown before the defaults dialog has closed"
fi
[ ! -e "$work/brevalo.ini" ] || fail "a settings file exists before OK"
# 8400 x 4200 twips, frame and caption included.
expect_outer "$dialog" 560x280 "the defaults dialog"
# A tool window: out of the task bar, without the program's icon.
xprop -id "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "the dialog is in the task bar: $(xprop -id "$dialog" _NET_WM_STATE)"
if xprop -id "$dialog" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (16 x 16)'; then
    fail "the dialog shows the program's icon"
fi
# A dialog of the main window, which is not on screen yet: its type and its owner.
xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' ||
    fail "the dialog is no dialog: $(xprop -id "$dialog" _NET_WM_WINDOW_TYPE)"
owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ -n "$owner" ] && xprop -id "$owner" WM_NAME | grep -q '"Brevalo' ||
    fail "the dialog is not transient for the main window: $(xprop -id "$dialog" WM_TRANSIENT_FOR)"

# Type an author name into txtMaker (page 1, 1635/240 twips inside the panel at 240/480).
click_twips "$dialog" $((240 + 1635 + 300)) $((480 + 240 + 120))
xdotool type --delay 30 'Taro Yamada'
screenshot "$dialog" "$shots/screenshot-defaults.png"
# OK: 360/3360 twips, 1335 x 375.
click_twips "$dialog" $((360 + 660)) $((3360 + 180))

main=$(find_window '^Brevalo　Ver\.1\.2\.1$') || true
[ -n "$main" ] || fail "the main window with the caption Brevalo　Ver.1.2.1 did not appear"
[ -f "$work/brevalo.ini" ] || fail "OK wrote no settings file"
grep -q $'^MAKER=Taro Yamada\r$' "$work/brevalo.ini" || fail "MAKER not stored: $(cat -A "$work/brevalo.ini")"
grep -q $'^CUTLINE2=80\r$' "$work/brevalo.ini" || fail "CUTLINE2 not stored"
for name in strINSTALL strUNINSTALL strRESPONS strFurikomi strKakitome; do
    [ -f "$work/$name.sav" ] || fail "$name.sav was not written"
done
wait_gone '^標準設定$'
# 8150 x 6400 twips, frame, caption and menu bar included.
expect_outer "$main" 543x427 "the main window after the first start"
screenshot "$main" "$shots/screenshot-main.png"

# The client area lies below the menu bar, about 22 pixels high in the desktop fonts that
# matter; the buttons are 25 pixels high, so a click 12 pixels below their top hits them
# for any menu bar from 10 to 34 pixels.
menu=22
# New (960/5160 twips), Yes: the question first, then the reset.
click_twips "$main" $((960 + 700)) $((5160 + 180)) "$menu"
question=$(find_window '^新規作成$') || true
[ -n "$question" ] || fail "New asked nothing"
screenshot "$question" "$shots/screenshot-question.png"
xdotool key Return  # Yes is the default
wait_gone '^新規作成$'
expect_outer "$main" 543x427 "the main window after New"

# The menu entry opens the dialog again; Cancel (6720/3360 twips) closes it.
xdotool mousemove --window "$main" 25 8 click 1
dialog=$(find_window '^標準設定$') || true
[ -n "$dialog" ] || fail "the menu entry did not open the defaults dialog"
expect_outer "$dialog" 560x280 "the defaults dialog opened from the menu"
click_twips "$dialog" $((6720 + 660)) $((3360 + 180))
wait_gone '^標準設定$'
expect_outer "$main" 543x427 "the main window after the defaults dialog"

# Save (3360/5160 twips) into a folder that does not exist: the message says where and why.
# Without a window manager only: under openbox, Qt's save dialog at times asks about the
# missing folder itself instead of returning the name.
if [ -z "$wm" ]; then
    click_twips "$main" $((3360 + 700)) $((5160 + 180)) "$menu"
    chooser=$(find_window '^名前を付けて保存$') || true
    [ -n "$chooser" ] || fail "Save showed no Japanese save dialog"
    # The name is relative to the dialog's folder, the program's: a leading "/" opens the
    # field's completion list, which can take the first key.
    xdotool windowfocus --sync "$chooser" 2>/dev/null || true
    sleep 0.5
    xdotool type --delay 20 "no-such-folder/ReadMe.txt"
    xdotool key Return
    error=$(find_window '^ReadMeの保存エラー$') || true
    [ -n "$error" ] || fail "a Save into a missing folder reported nothing"
    screenshot "$error" "$shots/screenshot-error.png"
    xdotool key Return
    wait_gone '^ReadMeの保存エラー$'
fi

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
