#!/usr/bin/env bash
# Copies the licence texts that go with Qt's DLLs from Qt's source into a folder: Qt's own
# (LGPL 3 with the GPL it builds on, or the GPL 2 / 3) and those of the third-party code that
# the Windows build of Core, Gui and Widgets compiles in.
# Usage: collect-qt-licences.sh <qt source folder> <destination folder>
set -euo pipefail
source_dir=$1
dest=$2
mkdir -p "$dest/3rdparty"
for f in LGPL-3.0-only GPL-3.0-only GPL-2.0-only Qt-GPL-exception-1.0; do
    cp "$source_dir/LICENSES/$f.txt" "$dest/"
done
for part in blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4c md5 pcre2 \
    rfc6234 sha1 sha3 tinycbor zlib; do
    shopt -s nullglob nocaseglob
    files=("$source_dir/src/3rdparty/$part"/{licen,copying,*-licen,*_licen}*)
    shopt -u nullglob nocaseglob
    # Parts without a licence file carry their notice in qt_attribution.json.
    [ -f "$source_dir/src/3rdparty/$part/qt_attribution.json" ] &&
        files+=("$source_dir/src/3rdparty/$part/qt_attribution.json")
    ((${#files[@]})) || { echo "no licence text found for $part" >&2; exit 1; }
    mkdir -p "$dest/3rdparty/$part"
    cp "${files[@]}" "$dest/3rdparty/$part/"
done
# FreeType's licence text names the FreeType licence it offers beside the GPL 2.
cp "$source_dir/src/3rdparty/freetype/docs/FTL.TXT" "$dest/3rdparty/freetype/"
