#!/usr/bin/env bash
# Typed work survives a kill of the real program: type on every page, SIGKILL, start again.
# A second copy started while the first runs is not offered the first's live draft.
# Yes to the question puts back the very sheet (its draft, written afresh from the restored
# window, holds the same fields as the one before the kill); No keeps the draft as a
# declined file and the next start asks nothing.
# Usage: draft_kill_under_xvfb.sh <brevalo>
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing"; exit 1; }

work=$(mktemp -d)
app_pid=""
second_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill -9 "$app_pid" 2>/dev/null || true; fi
    if [ -n "$second_pid" ]; then kill -9 "$second_pid" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    if [ -s "$work/brevalo.log" ]; then
        echo "--- the program's output:"
        tail -n 40 "$work/brevalo.log"
    fi
    for draft in "$work"/*.draft; do
        [ -f "$draft" ] && { echo "--- $draft:"; head -c 2000 "$draft"; echo; }
    done
    exit 1
}
. "$(dirname "$0")/x_display.sh"

cp "$program" "$work/brevalo"
# Stored defaults, so no first-start dialog, and a template that waits unread.
printf '[DEFAULT]\r\nMAKER=Taro\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n' >"$work/brevalo.ini"
printf 'install step 1\r\nstep 2\r\n' >"$work/strINSTALL.sav"

start_display
export QT_QPA_PLATFORM=xcb

start() {
    (cd "$work" && exec ./brevalo) >>"$work/brevalo.log" 2>&1 &
    app_pid=$!
}
kill_program() {
    kill -9 "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}
main_window() {
    main=$(find_window '^Brevalo　Ver\.') || fail "the main window did not appear"
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    sleep 0.5
}
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
# The sheet in a draft: every field's line, without the time it was written.
fields_of() { grep -a -v -e '^time=' -e '^state=' "$1"; }
# The newest draft of the folder, waiting until one with the given state holds the text; a
# third argument names a draft to pass over.
draft_with() {
    local deadline=$((SECONDS + 15)) file
    while [ "$SECONDS" -lt "$deadline" ]; do
        for file in "$work"/brevalo.*.draft; do
            [ "$file" != "${3:-}" ] || continue
            if [ -f "$file" ] && grep -aq "^state=$1"$'\r$' "$file" && grep -aqF "$2" "$file"; then
                echo "$file"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# A first session: something on every page, the software type and boxes changed.
start
main_window
type_text 'KillTest'                  # txtSoftName has the focus
keys Tab
type_text '9.8.7'                     # txtVersion
keys Tab Tab Tab Tab Tab Tab          # to txtConfirm
type_text 'Windows 11'
keys Tab space                        # chkRuntime off: its field goes grey
keys Tab Down                         # cmbSoftType: shareware
keys Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab \
    Shift+Tab Shift+Tab Shift+Tab      # back to txtSoftName, then the tab strip is reached below
xdotool mousemove --window "$main" 30 32 click 1  # the first tab: the strip takes the focus
keys Right Tab space Tab              # page 2: chkIntro on, into txtIntro
type_text 'intro line'
keys Return
type_text 'second line'
keys Shift+Tab Shift+Tab Right Tab    # page 3: txtInstall (the template)
keys ctrl+End
type_text 'added by hand'
keys Shift+Tab Right Tab              # page 4: txtMoney
keys ctrl+a
type_text '500 yen'
keys Tab Tab space Tab                # chkVector, chkRemit on, into txtRemit
type_text 'bank account'
keys Shift+Tab Shift+Tab Shift+Tab Shift+Tab Right Tab space Tab  # page 5: chkResponsibility off
type_text 'own words'

before=$(draft_with unsaved 'own words') || fail "no draft holds the typing after the pause"
for typed in 'txtSoftName=KillTest' 'txtVersion=9.8.7' 'txtConfirm=Windows 11' 'chkRuntime=0' \
    'cmbSoftType=1|' 'chkIntro=1' 'txtIntro=intro line\r\nsecond line' \
    'txtInstall=install step 1\r\nstep 2\r\nadded by hand' 'txtMoney=500 yen' 'chkRemit=1' \
    'txtRemit=bank account' 'chkResponsibility=0' 'txtResponsibility=own words'; do
    grep -aqF "$typed" "$before" || fail "the draft lacks $typed"
done
cp "$before" "$work/before.kept"

# A second copy in the same folder while the first runs: the first's draft is its live work,
# not one to restore, so the second asks nothing and shows its window.
(cd "$work" && exec ./brevalo) >>"$work/brevalo.log" 2>&1 &
second_pid=$!
windows=0
for _ in $(seq 75); do
    if xdotool search --onlyvisible --name '^入力の復元$' >/dev/null 2>&1; then
        fail "a second copy was offered the running copy's draft"
    fi
    windows=$(xdotool search --onlyvisible --name '^Brevalo　Ver\.' 2>/dev/null | wc -l)
    [ "$windows" -ge 2 ] && break
    sleep 0.2
done
[ "$windows" -ge 2 ] || fail "the second copy showed no main window"
sleep 1
if xdotool search --onlyvisible --name '^入力の復元$' >/dev/null 2>&1; then
    fail "a second copy was offered the running copy's draft"
fi
kill -9 "$second_pid"
wait "$second_pid" 2>/dev/null || true
second_pid=""
kill_program

# Yes: the sheet comes back; its draft, written from the window afresh, holds the same.
printf 'changed since\r\n' >"$work/strINSTALL.sav"  # the draft's text counts, not the file's
start
question=$(find_window '^入力の復元$') || fail "the start after the kill asked nothing"
xdotool windowfocus --sync "$question" 2>/dev/null || true
keys Return                           # Yes is the default
main_window
# The program writes its own draft first and only then declines the old one, so the old one
# may still read unsaved for a moment.
restored=$(draft_with unsaved 'own words' "$before") ||
    fail "the restored work has no draft of its own (it went on in the killed copy's draft)"
for _ in $(seq 50); do
    grep -aq $'^state=declined\r$' "$before" && break
    sleep 0.2
done
grep -aq $'^state=declined\r$' "$before" || fail "the restored draft is still offered"
diff <(fields_of "$work/before.kept") <(fields_of "$restored") >"$work/diff" ||
    fail "the restored sheet differs from the one before the kill: $(cat "$work/diff")"
kill_program

# No: the draft stays as a declined file, and the next start asks nothing.
start
find_window '^入力の復元$' >/dev/null || fail "the second kill's draft was not offered"
keys Escape                           # No
main_window
declined=$(draft_with declined 'own words') || fail "No did not mark the draft declined"
kill_program
start
main_window
sleep 1
if xdotool search --onlyvisible --name '^入力の復元$' >/dev/null 2>&1; then
    fail "a declined draft was offered again"
fi
kill_program
echo "PASS"
