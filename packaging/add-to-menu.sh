#!/bin/sh
# Adds Brevalo from this folder to your desktop's application menu.
# Run it again after moving the folder.
set -eu
dir=$(cd "$(dirname "$0")" && pwd)
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed "s|@DIR@|$dir|g" "$dir/brevalo.desktop" >"$apps/brevalo.desktop"
echo "Added $apps/brevalo.desktop"
