#!/usr/bin/env bash
# The portable Windows zip, end to end: made, unpacked into a fresh folder, its contents checked
# against the import tables, then brevalo.exe started under wine on an X display of its own
# with a Japanese locale (ANSI code page 932), used like a user would: the 標準設定 dialog of a
# first start with its texts drawn and read back, OK, the main window, and a Save through the
# real Save dialog, then started again at 125 % and 150 % display scaling. Screenshots of the
# windows are left in the screenshot folder.
# Usage: windows_zip_test.sh <make-zip.sh> <brevalo.exe> <Qt prefix> <version> <screenshot dir>
#        <expected ReadMe (UTF-8, LF, @DEVE@ and @TODAY@ standing for the OS and the date)>
#        <the zip's ReadMe.txt>
set -euo pipefail
make_zip=$1
exe=$2
qt=$3
version=$4
shots=$5
expected_readme=$6
zip_readme=$7

for tool in wine wineboot wineserver Xvfb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for tool in xdotool xwininfo xclip openbox unzip localedef import convert x86_64-w64-mingw32-objdump \
    x86_64-w64-mingw32-windres wrestool icotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/test-windows installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brevalo-winzip-XXXXXX")
# The display start and stop (its own find_window below waits longer, for wine).
. "$(dirname "$0")/../app/x_display.sh"
wm_pid=""
app_pid=""
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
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
    exit 1
}

# ---- The zip and what is in it.
zip=$("$make_zip" "$exe" "$qt" "$version" "$work/out" "$zip_readme" | tail -n 1)
[ "$(basename "$zip")" = "brevalo-$version-windows-x86_64.zip" ] || fail "the zip is named $(basename "$zip")"
mkdir "$work/fresh"
unzip -q "$zip" -d "$work/fresh"
top=("$work/fresh"/*)
((${#top[@]} == 1)) && [ "$(basename "${top[0]}")" = "brevalo-$version" ] ||
    fail "the zip does not unpack into the one folder brevalo-$version"
folder=${top[0]}
for f in brevalo.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll ReadMe.txt LICENSE \
    THIRD-PARTY.txt licenses/Qt/LGPL-3.0-only.txt licenses/Qt/GPL-3.0-only.txt \
    licenses/Qt/build-info.txt; do
    [ -f "$folder/$f" ] || fail "$f is missing from the zip"
done
if [ -n "$(find "$folder" -iname '*.ini' -o -iname '*.sav' -o -iname 'Qt6Test.dll' -o -iname 'qoffscreen.dll')" ]; then
    fail "the zip brings settings, templates or test parts of Qt"
fi
imports_of() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
# Every DLL beside the program is imported by the program, a plugin or another shipped DLL, and
# every import that is not shipped is a part of Windows.
needed=$( (imports_of "$folder/brevalo.exe"; imports_of "$folder/platforms/qwindows.dll"
    imports_of "$folder/styles/qwindowsvistastyle.dll"
    for dll in "$folder"/*.dll; do imports_of "$dll"; done) | tr 'A-Z' 'a-z' | sort -u)
for dll in "$folder"/*.dll; do
    name=$(basename "$dll" | tr 'A-Z' 'a-z')
    grep -qx "$name" <<<"$needed" || fail "$(basename "$dll") is in the zip but nothing imports it"
done
while read -r name; do
    [ -n "$(find "$folder" -maxdepth 1 -iname "$name")" ] && continue
    # api-ms-win-* are Windows' API sets, forwarded to its own DLLs.
    [[ $name == api-ms-win-* ]] || [ -e "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/$name" ] ||
        fail "$name is imported but neither shipped nor a part of Windows"
done <<<"$needed"
for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$folder/$dll" ] || fail "$dll is missing from the zip"
done
# The program's resources: icon, version information and manifest.
x86_64-w64-mingw32-windres -i "$folder/brevalo.exe" -O rc >"$work/resources.rc" 2>/dev/null ||
    fail "brevalo.exe carries no resources"
for want in 'RT_GROUP_ICON' "FILEVERSION ${version//./, }, 0" 'VALUE "ProductName", "Brevalo"' \
    'VALUE "FileDescription"' 'RT_MANIFEST' 'PerMonitorV2' 'Microsoft.Windows.Common-Controls' \
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' 'BLOCK "041104b0"' 'BLOCK "040904b0"' \
    'VALUE "Translation", 0x411, 1200, 0x409, 1200'; do
    grep -qF "$want" "$work/resources.rc" || fail "the resources of brevalo.exe lack $want"
done
# Japanese resources (windres writes "LANGUAGE 17, 1" before each), none left in English.
grep -E '^LANGUAGE ' "$work/resources.rc" | sort -u | grep -qvx 'LANGUAGE 17, 1' &&
    fail "resources not in Japanese: $(grep -E '^LANGUAGE ' "$work/resources.rc" | sort -u | tr '\n' ' ')"
grep -qE 'VALUE "LegalCopyright", "Copyright \(C\) 20[0-9]{2} [^"]+"' "$work/resources.rc" ||
    fail "LegalCopyright lacks the year and the holder: $(grep LegalCopyright "$work/resources.rc")"
# Windows 10 and 11 only: Qt 6 runs on nothing older.
[ "$(grep -c 'supportedOS' "$work/resources.rc")" = 1 ] || fail "the manifest names other systems than Windows 10/11"
# The icon in the sizes Explorer and the task bar ask for, 100 to 250 % scaling.
wrestool -x -t 14 "$folder/brevalo.exe" >"$work/icon.ico" 2>/dev/null || fail "no icon group in brevalo.exe"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 20 24 32 40 48 64 256 " ] || fail "the icon has the sizes $sizes"
echo "OK the zip holds brevalo.exe with its resources and exactly the DLLs it needs"

# ---- A Japanese Windows under wine: code page 932, a display of its own, a window manager.
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null || true
[ -d "$work/locale/ja_JP.UTF-8" ] || fail "could not make the ja_JP.UTF-8 locale"
export LOCPATH="$work/locale"
export LANG=ja_JP.UTF-8
start_display
wineboot -i >/dev/null 2>&1 || true
wine winecfg -v win10 >/dev/null 2>&1 || true
# A desktop without Windows' fonts whose UI font names resolve to a math symbol font, as a
# wine without Windows fonts can give: line edits in it show no text, so the program must
# choose a font that writes Japanese itself.
for font in "MS UI Gothic" "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$font" \
        /d "DejaVu Math TeX Gyre" /f </dev/null >/dev/null 2>&1 || fail "could not set the font substitutes"
done
wineserver -w
# wine records the ANSI code page that it took from the locale.
wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP </dev/null 2>/dev/null |
    tr -d '\r' | grep -qE 'ACP +REG_SZ +932$' || fail "wine does not run with the ANSI code page 932"
# --help of the windowed program, redirected as from a command prompt: in the ANSI code
# page, with CR LF, and status 0.
wine "$folder/brevalo.exe" --help </dev/null >"$work/help.txt" 2>/dev/null || fail "--help ended with a failure"
help_line=$(iconv -f CP932 -t UTF-8 "$work/help.txt" | head -n 1)
[ "$help_line" = $'使い方: brevalo [ファイル]\r' ] || fail "--help printed \"$help_line\""
echo "OK --help prints its text in code page 932"
# "Microsoft Windows 10.0.19043": the version the program describes.
winver=$(wine cmd /c ver </dev/null 2>/dev/null | tr -d '\r' | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | tail -n 1)
IFS=. read -r major minor build <<<"$winver"
[ "$major" = 10 ] || fail "wine reports Windows $winver, not 10"
deve="Microsoft Windows 10 version $major.$minor (Build $build)"
# Keys sent with xdotool reach wine's windows only with a window manager.
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

# The current user's registry before the program first runs, to compare after its Save.
# Wine's own volatile "Temporary System Parameters" (mouse settings its desktop keeps while it
# runs) are no part of a Windows registry and are left out.
hkcu() {
    wine reg export HKCU "$1.utf16" /y </dev/null >/dev/null 2>&1 || fail "could not export HKCU"
    iconv -f UTF-16 -t UTF-8 "$1.utf16" | tr -d '\r' |
        awk '/^\[/ { skip = index($0, "\\Software\\Wine\\Temporary System Parameters") > 0 } !skip' >"$1"
}
wineserver -w
hkcu "$work/hkcu-before.reg"

mkdir "$work/cwd"
(cd "$work/cwd" && exec wine "$folder/brevalo.exe") >"$work/brevalo.log" 2>&1 </dev/null &
app_pid=$!

find_window() {
    local id=""
    for _ in $(seq 1 "${2:-120}"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.5
    done
    echo "$id"
}
screenshot() {
    sleep 1  # let the window paint itself
    import -window "$1" "$2"
}
# The text of the field under a pointer click, as the clipboard receives it.
read_field() {
    local window=$1 x=$2 y=$3
    printf '' | xclip -selection clipboard
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.3
    xdotool key ctrl+a
    sleep 0.2
    xdotool key ctrl+c
    sleep 0.5
    xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null || true
}
# Dark pixels in a rectangle of a screenshot: text drawn there.
dark_pixels() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -format '%[fx:round((1-mean)*w*h)]' info:
}
px() { echo $((($1 + 7) / 15)); }  # twips to pixels at 100 %

# wine draws the dialog's frame itself: 4 pixels of border and a 20 pixel caption above the
# client area, so client point (x, y) lies at (x + 4, y + 24) of its X window.
dx=4
dy=24
dialog=$(find_window '^標準設定$')
[ -n "$dialog" ] || fail "no window named 標準設定 appeared"
echo "OK the first start shows 標準設定"
mkdir -p "$shots"
screenshot "$dialog" "$shots/windows-defaults.png"

# The three fields as the user sees them: text drawn, and what a copy of it gives.
# Panel at 240, 480 twips; the fields at 1635, 525 (開発OS), 1680, 1875 and 5520, 1920 in it.
check_field() {
    local label=$1 left=$2 top=$3 width=$4 want=$5
    local x=$((dx + $(px $((240 + left))))) y=$((dy + $(px $((480 + top)))))
    local w=$(($(px "$width") - 6)) h=$(($(px 270) - 6))
    local dark
    dark=$(dark_pixels "$shots/windows-defaults.png" "${w}x${h}+$((x + 3))+$((y + 3))")
    [ "$dark" -gt 10 ] || fail "$label shows no text ($dark dark pixels)"
    local got
    got=$(read_field "$dialog" $((x + w / 2)) $((y + 9)))
    [ "$got" = "$want" ] || fail "$label reads \"$got\", not \"$want\""
    echo "OK $label shows \"$got\""
}
check_field 開発OS 1635 525 5895 "$deve"
check_field "区切り（＿／）の数" 1680 1875 1695 40
check_field "区切り（－）の数" 5520 1920 1695 80

# OK at 360, 3360 twips, 1335 x 375.
xdotool mousemove --window "$dialog" $((dx + $(px 360) + $(px 1335) / 2)) $((dy + $(px 3360) + $(px 375) / 2)) click 1
for _ in $(seq 1 100); do
    count=$(find "$folder" -maxdepth 1 \( -name brevalo.ini -o -name 'str*.sav' \) | wc -l)
    [ "$count" -eq 6 ] && break
    sleep 0.1
done
for f in brevalo.ini strINSTALL.sav strUNINSTALL.sav strRESPONS.sav strFurikomi.sav strKakitome.sav; do
    [ -f "$folder/$f" ] || fail "OK did not create $f beside brevalo.exe"
done
[ -z "$(ls -A "$work/cwd")" ] || fail "the program wrote into the folder it was started from"
ini="$folder/brevalo.ini"
iconv -f CP932 -t UTF-8 "$ini" >"$work/ini.txt" || fail "brevalo.ini is not CP932"
lines=$(tr -cd '\n' <"$ini" | wc -c)
crlf=$(grep -c $'\r$' "$ini" || true)
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "brevalo.ini has lines without CR LF"
keys=$(grep -c '^[A-Za-z0-9]*=' "$work/ini.txt" || true)
[ "$keys" -eq 11 ] || fail "brevalo.ini holds $keys keys, not 11"
for want in "DEVE=$deve" CUTLINE1=40 CUTLINE2=80; do
    grep -qxF "$want"$'\r' "$work/ini.txt" || fail "brevalo.ini lacks $want"
done
echo "OK brevalo.ini (CP932, CR LF, 11 keys) and the five templates beside brevalo.exe"

main=$(find_window '^Brevalo　Ver\.'"${version//./\\.}"'$')
[ -n "$main" ] || fail "the main window did not appear"
echo "OK the main window appears"
screenshot "$main" "$shots/windows-main.png"
size_of() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
read -r main_w main_h <<<"$(size_of "$main")"

# ---- Save through the real Save dialog. The window manager frames the main window, so its X
# window is the client area with the menu bar on top; 保存 sits at 3360, 5160 twips below it,
# 1455 x 375. The menu bar's height is the font's: a few heights are tried.
saved="$work/ReadMe.txt"
winsaved="Z:${saved//\//\\}"
# The program's wide X windows (id and width), to see the dialog that a click opens.
wide_windows() {
    xwininfo -root -tree | awk '/"brevalo.exe"/ {
        for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, s, "x"); if (s[1] > 300) print $1 }
    }' | sort
}
before=$(wide_windows)
save_dialog=""
for menu in 24 20 28 32; do
    xdotool mousemove --window "$main" $(($(px 3360) + $(px 1455) / 2)) $((menu + $(px 5160) + $(px 375) / 2)) click 1
    for _ in $(seq 1 20); do
        save_dialog=$(comm -13 <(echo "$before") <(wide_windows) | head -n 1)
        [ -n "$save_dialog" ] && break 2
        sleep 0.25
    done
done
[ -n "$save_dialog" ] || fail "保存 opened no Save dialog"
sleep 1
# The file name box has the focus.
xdotool type --delay 20 "$winsaved"
xdotool key Return
for _ in $(seq 1 100); do
    [ -s "$saved" ] && break
    sleep 0.1
done
[ -s "$saved" ] || fail "Save wrote no file at $winsaved"
sleep 0.5
today=$(date +%Y/%m/%d)
sed -e "s|@DEVE@|$deve|" -e "s|@TODAY@|$today|" -e 's/$/\r/' "$expected_readme" |
    iconv -f UTF-8 -t CP932 >"$work/expected.txt"
if ! cmp -s "$saved" "$work/expected.txt"; then
    diff <(iconv -f CP932 -t UTF-8 "$saved" | od -c) <(iconv -f CP932 -t UTF-8 "$work/expected.txt" | od -c) | head -20
    fail "the saved ReadMe differs from the expected bytes"
fi
echo "OK the ReadMe saved through the Save dialog has the expected $(wc -c <"$saved") bytes"

# A portable program: the session left the current user's registry as it was (the file
# dialog's state included, which Qt keeps in HKCU\Software\QtProject).
hkcu "$work/hkcu-after.reg"
if ! diff "$work/hkcu-before.reg" "$work/hkcu-after.reg" >"$work/hkcu.diff"; then
    head -n 30 "$work/hkcu.diff"
    fail "the session changed HKCU"
fi
echo "OK HKCU is as it was before the first start"

# ---- Display scaling: at 125 % and 150 % (LogPixels 120 and 144) the program, per-monitor DPI
# aware (its manifest says so, and Qt asks for it), draws its fixed-size main window that much
# larger, texts included.
# The window manager's frame does not scale, so the client area is compared.
for dpi in 120 144; do
    kill "$app_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1 ||
        fail "could not set LogPixels"
    (cd "$work/cwd" && exec wine "$folder/brevalo.exe") >"$work/brevalo.log" 2>&1 </dev/null &
    app_pid=$!
    scaled=$(find_window '^Brevalo　Ver\.'"${version//./\\.}"'$')
    [ -n "$scaled" ] || fail "the main window did not appear at $dpi dpi"
    read -r w h <<<"$(size_of "$scaled")"
    want_w=$((main_w * dpi / 96))
    want_h=$((main_h * dpi / 96))
    ((w >= want_w - 3 && w <= want_w + 3 && h >= want_h - 3 && h <= want_h + 3)) ||
        fail "at $dpi dpi the main window is ${w}x${h}, not about ${want_w}x${want_h}"
    screenshot "$scaled" "$shots/windows-main-$dpi-dpi.png"
    # The middle third of the 開発OS field's row (36 to 42 % of the height): its text.
    dark=$(dark_pixels "$shots/windows-main-$dpi-dpi.png" "$((w / 3))x$((h * 6 / 100))+$((w / 3))+$((h * 36 / 100))")
    [ "$dark" -gt 10 ] || fail "at $dpi dpi the main window shows no text where 開発OS stands"
    echo "OK at $dpi dpi the main window is ${w}x${h} (${main_w}x${main_h} at 96 dpi)"
done
echo "PASS: the Windows zip unpacks, starts under wine and saves a ReadMe"
