#!/usr/bin/env bash
# The portable folder's menu entry, end to end: installed by `cmake --install` into a folder
# whose name has a space, added to the menu by add-to-menu.sh (into a home of the test's own),
# checked by desktop-file-validate and appstreamcli, started by GLib the way "open with" does
# with a file, and removed again without a trace.
# Usage: menu_entry_test.sh <cmake> <build folder> <version>
set -euo pipefail
export LC_ALL=C.UTF-8
cmake=$1
build=$2
version=$3

for tool in desktop-file-validate appstreamcli xdg-desktop-menu xdg-icon-resource gio; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup --test installs it)"; exit 1; }
done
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
    exit 1
}
. "$(dirname "$0")/../app/x_display.sh"

prefix="$work/my apps"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
folder="$prefix/brevalo-$version"
id=org.brevalo.Brevalo

# The shipped files pass the checkers as they are.
desktop-file-validate "$folder/$id.desktop" || fail "the shipped desktop entry does not validate"
appstreamcli validate --no-net "$folder/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream.log")"

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
"$folder/add-to-menu.sh" >"$work/add.log" 2>&1 || fail "add-to-menu.sh: $(cat "$work/add.log")"
entry="$XDG_DATA_HOME/applications/$id.desktop"
[ -f "$entry" ] || fail "no menu entry at $entry"
out=$(desktop-file-validate "$entry" 2>&1) || fail "the menu entry does not validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qxF "Exec=\"$folder/brevalo\" %f" "$entry" || fail "Exec is $(grep '^Exec=' "$entry")"
grep -qx 'MimeType=text/plain;' "$entry" || fail "the entry takes no text files"
for size in 16 24 32 48 64 128 256; do
    [ -f "$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no $size px icon"
done
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# "Open with": GLib reads the entry and starts the program with the file.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    printf '[DEFAULT]\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n' >"$folder/brevalo.ini"
    printf 'memo\r\n' >"$work/memo.txt"
    start_display
    export QT_QPA_PLATFORM=xcb
    gio launch "$entry" "$work/memo.txt" >"$work/gio.log" 2>&1 || fail "gio launch: $(cat "$work/gio.log")"
    box=$(find_window '^ReadMeを開けません$') || true
    if [ -z "$box" ]; then
        # Under pipefail a search that finds nothing would end the script before it says why.
        shown=$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ' ' || true)
        fail "the file passed by the menu entry did not reach the program (windows: $shown)"
    fi
    app_pid=$(xdotool getwindowpid "$box" 2>/dev/null) || fail "the program's process is not known"
    [ "$(readlink "/proc/$app_pid/exe")" = "$folder/brevalo" ] || fail "the box is not the program's"
    kill "$app_pid"
    echo "OK the menu entry starts Brevalo with the file it is given"
else
    echo "note: no Xvfb or xdotool, so the entry is not started"
fi

"$folder/add-to-menu.sh" --remove >"$work/remove.log" 2>&1 || fail "add-to-menu.sh --remove: $(cat "$work/remove.log")"
left=$(find "$HOME" -iname "*brevalo*")
[ -z "$left" ] || fail "left behind after --remove: $left"
echo "PASS"
