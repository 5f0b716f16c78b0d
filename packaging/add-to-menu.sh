#!/bin/sh
# Adds Brevalo from this folder to your desktop's application menu, with its icons, so that
# "open with" passes it a text file; `add-to-menu.sh --remove` takes all of it away again.
# Run it again after moving the folder. Needs xdg-utils (xdg-desktop-menu, xdg-icon-resource).
set -eu
id=org.brevalo.Brevalo
dir=$(cd "$(dirname "$0")" && pwd)
sizes="16 24 32 48 64 128 256"
data=${XDG_DATA_HOME:-$HOME/.local/share}

for tool in xdg-desktop-menu xdg-icon-resource; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool が見つかりません。xdg-utils をインストールしてください（Debian・Ubuntu: sudo apt-get install xdg-utils）。" >&2
        exit 1
    fi
done

if [ "${1:-}" = "--remove" ]; then
    xdg-desktop-menu uninstall --mode user "$id.desktop"
    for size in $sizes; do
        xdg-icon-resource uninstall --mode user --noupdate --size "$size" "$id"
    done
    xdg-icon-resource forceupdate --mode user
    # xdg-icon-resource takes PNG files only; the drawing itself was copied in by hand.
    rm -f "$data/icons/hicolor/scalable/apps/$id.svg" "$data/metainfo/$id.metainfo.xml"
    echo "メニューから Brevalo を取り除きました。"
    exit 0
fi

# Exec holds the program's path as one quoted argument: inside the quotes \ " ` $ are
# escaped with a backslash, then the value's own escape doubles every backslash; a % is %%.
exec_path=$(printf '%s' "$dir/brevalo" |
    sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
work_path=$(printf '%s' "$dir" | sed -e 's/\\/\\\\/g')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The entry's name is the file's: made under that name, then handed over.
EXEC_PATH=$exec_path WORK_PATH=$work_path awk '
    /^Exec=/ { print "Exec=\"" ENVIRON["EXEC_PATH"] "\" %f"; print "Path=" ENVIRON["WORK_PATH"]; next }
    { print }' "$dir/$id.desktop" >"$work/$id.desktop"

for size in $sizes; do
    xdg-icon-resource install --mode user --noupdate --novendor --size "$size" \
        "$dir/icons/hicolor/${size}x${size}/apps/$id.png" "$id"
done
mkdir -p "$data/icons/hicolor/scalable/apps" "$data/metainfo"
cp "$dir/icons/hicolor/scalable/apps/$id.svg" "$data/icons/hicolor/scalable/apps/"
cp "$dir/$id.metainfo.xml" "$data/metainfo/"
xdg-icon-resource forceupdate --mode user
xdg-desktop-menu install --mode user --novendor "$work/$id.desktop"
echo "Brevalo をメニューに加えました（$data/applications/$id.desktop）。"
echo "フォルダーを移したら、もう一度実行してください。取り除くには: $dir/add-to-menu.sh --remove"
