#!/usr/bin/env bash
# Makes the portable Windows package brevalo-<version>-windows-x86_64.zip: one folder with
# brevalo.exe, exactly the DLLs that its import tables and those of the two plugins need
# (found in Qt's and mingw-w64's folders; everything else must be a part of Windows), the
# Windows platform and style plugins, the licence texts and the ReadMe.txt that Brevalo wrote
# from its sheet (packaging/windows/ReadMe-sheet.txt).
# Usage: make-zip.sh <brevalo.exe> <Qt for Windows prefix> <version> <output folder> <ReadMe.txt>
set -euo pipefail
exe=$1
qt=$2
version=$3
out=$(mkdir -p "$4" && cd "$4" && pwd)
readme=$5
here=$(cd "$(dirname "$0")" && pwd)
triple=x86_64-w64-mingw32
objdump=${triple}-objdump
strip=${triple}-strip

# Where the DLLs that go into the package come from, and where Windows' own are known.
search_dirs=("$qt/bin")
for d in /usr/lib/gcc/$triple/*-posix /usr/$triple/lib; do
    [ -d "$d" ] && search_dirs+=("$d")
done
windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[ -d "$windows_dlls" ] || { echo "make-zip: wine's DLL folder $windows_dlls is missing (install wine64)" >&2; exit 1; }

folder_name="brevalo-$version"
zip_name="brevalo-$version-windows-x86_64.zip"
stage=$(mktemp -d "${TMPDIR:-/tmp}/brevalo-zip-XXXXXX")
trap 'rm -rf "$stage"' EXIT
top="$stage/$folder_name"
mkdir -p "$top/platforms" "$top/styles"

cp "$exe" "$top/brevalo.exe"
cp "$qt/plugins/platforms/qwindows.dll" "$top/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$top/styles/"

find_dll() {
    local name=$1 dir hit
    for dir in "${search_dirs[@]}"; do
        hit=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit)
        if [ -n "$hit" ]; then
            echo "$hit"
            return 0
        fi
    done
    return 1
}

# Follow the import tables from the program and the plugins through every DLL shipped.
queue=("$top/brevalo.exe" "$top/platforms/qwindows.dll" "$top/styles/qwindowsvistastyle.dll")
declare -A seen=()
while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r name; do
        key=${name,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        if source_dll=$(find_dll "$name"); then
            cp "$source_dll" "$top/$(basename "$source_dll")"
            queue+=("$top/$(basename "$source_dll")")
        elif [ -e "$windows_dlls/$key" ] || [[ $key == api-ms-win-* ]]; then
            :  # a part of Windows
        else
            echo "make-zip: $(basename "$file") needs $name, which is neither in Qt's or mingw-w64's folders nor a part of Windows" >&2
            exit 1
        fi
    done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
find "$top" -iname '*.dll' -o -iname '*.exe' | while read -r f; do "$strip" --strip-unneeded "$f"; done

# Qt's Japanese texts for its standard dialogs: built into the program by its resources; a
# program without them gets the file beside it.
# (rcc keeps a resource's name in UTF-16).
if ! LC_ALL=C grep -qaP 'q\x00t\x00b\x00a\x00s\x00e\x00_\x00j\x00a\x00\.\x00q\x00m' "$top/brevalo.exe"; then
    mkdir -p "$top/translations"
    cp /usr/share/qt6/translations/qtbase_ja.qm "$top/translations/"
fi

# Licence texts: Qt's and its third-party parts' (collected when Qt was built), and those of
# the GCC and mingw-w64 runtime DLLs.
mkdir -p "$top/licenses"
cp -r "$qt/licenses" "$top/licenses/Qt"
mkdir -p "$top/licenses/mingw-w64"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$top/licenses/mingw-w64/gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$top/licenses/mingw-w64/mingw-w64-copyright.txt"

# The licence and the notice as Notepad of any Windows reads them: UTF-8 with CR LF.
for f in LICENSE THIRD-PARTY.txt; do
    sed -e 's/$/\r/' "$here/../../$f" >"$top/$f"
done
cp "$qt/build-info.txt" "$top/licenses/Qt/"
cp "$readme" "$top/ReadMe.txt"

mkdir -p "$out"
rm -f "$out/$zip_name"
(cd "$stage" && zip -q -r -X "$out/$zip_name" "$folder_name")
echo "$out/$zip_name"
