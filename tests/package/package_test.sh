#!/usr/bin/env bash
# Usage: package_test.sh <cpack> <CPackConfig.cmake> <version> <cmake>
set -euo pipefail
# xdotool matches the Japanese caption only in a UTF-8 locale, whatever the caller's is.
export LC_ALL=C.UTF-8
cpack="$1"
config="$2"
version="$3"
cmake="$4"

if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed"
    exit 77
fi
if ! command -v xdotool >/dev/null && ! command -v xwininfo >/dev/null; then
    echo "FAIL: neither xdotool nor xwininfo is installed to look for the window"
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brevalo-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAIL: cpack failed"
    exit 1
}
shopt -s nullglob
archives=("$work/out"/brevalo-"$version"-*.tar.gz)
if ((${#archives[@]} != 1)); then
    ls -l "$work/out"
    echo "FAIL: expected one archive brevalo-$version-*.tar.gz"
    exit 1
fi
echo "archive: $(basename "${archives[0]}")"

mkdir "$work/unpacked"
tar -xzf "${archives[0]}" -C "$work/unpacked"
top=("$work/unpacked"/*)
if ((${#top[@]} != 1)) || [ "$(basename "${top[0]}")" != "brevalo-$version" ]; then
    (cd "$work/unpacked" && find . | sort)
    echo "FAIL: the archive does not unpack into the one folder brevalo-$version"
    exit 1
fi
folder="${top[0]}"

# `cmake --install` puts the same one folder under the prefix, and nothing else.
"$cmake" --install "$(dirname "$config")" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    echo "FAIL: cmake --install failed"
    exit 1
}
installed=$(cd "$work/prefix" && find . -mindepth 1 | sort)
packed=$(cd "$work/unpacked" && find . -mindepth 1 | sort)
if [ "$installed" != "$packed" ]; then
    diff <(echo "$packed") <(echo "$installed") || true
    echo "FAIL: cmake --install does not install the portable folder alone"
    exit 1
fi
for f in brevalo README.txt LICENSE THIRD-PARTY.txt add-to-menu.sh org.brevalo.Brevalo.desktop \
    org.brevalo.Brevalo.metainfo.xml icons/hicolor/256x256/apps/org.brevalo.Brevalo.png; do
    [ -e "$folder/$f" ] || { echo "FAIL: $f is missing from the package"; exit 1; }
done
[ -x "$folder/brevalo" ] || { echo "FAIL: brevalo is not executable"; exit 1; }
if [ -n "$(find "$folder" -name '*.ini' -o -name '*.sav')" ]; then
    echo "FAIL: the package brings settings or template files of its own"
    exit 1
fi
# Qt comes from the system: the program must not point back into the build tree.
if readelf -d "$folder/brevalo" | grep -qE 'R(UN)?PATH'; then
    readelf -d "$folder/brevalo" | grep -E 'R(UN)?PATH'
    echo "FAIL: the packaged program carries an RPATH"
    exit 1
fi

# Started from a fresh folder, the program has no settings file yet and opens 標準設定 first.
# Its OK then creates the settings file and the five templates beside the executable, not in
# the directory the program was started from.
mkdir "$work/cwd"
cat >"$work/start.sh" <<'INNER'
#!/usr/bin/env bash
set -u
folder="$1"
log="$2"
"$folder/brevalo" >"$log" 2>&1 &
pid=$!
stop() {
    kill "$pid" 2>/dev/null || true
    sleep 0.5
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
window=""
for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    if command -v xdotool >/dev/null; then
        window=$(xdotool search --name '^標準設定$' 2>/dev/null | head -n1 || true)
    else
        window=$(xwininfo -root -tree 2>/dev/null | grep -m1 '"標準設定"' | awk '{print $1}' || true)
    fi
    [ -n "$window" ] && break
    sleep 0.2
done
if [ -z "$window" ]; then
    alive=no
    kill -0 "$pid" 2>/dev/null && alive=yes
    stop
    echo "FAIL: no window named 標準設定 appeared (program running: $alive)"
    cat "$log"
    exit 1
fi
echo "found the 標準設定 window: $window"
if ! command -v xdotool >/dev/null; then
    stop
    echo "xdotool is missing: OK not pressed, files beside the program not checked"
    exit 0
fi
# cmdOK sits at 360, 3360 twips, 1335 x 375: its middle is pixel 68, 236 of the client area
# (no window manager under Xvfb, so no frame).
xdotool mousemove --window "$window" 68 236 click 1
for _ in $(seq 1 100); do
    count=$(find "$folder" -maxdepth 1 \( -name brevalo.ini -o -name 'str*.sav' \) | wc -l)
    [ "$count" -eq 6 ] && break
    sleep 0.1
done
stop
for f in brevalo.ini strINSTALL.sav strUNINSTALL.sav strRESPONS.sav strFurikomi.sav strKakitome.sav; do
    if [ ! -f "$folder/$f" ]; then
        ls -la "$folder"
        echo "FAIL: OK in 標準設定 did not create $f beside the program"
        exit 1
    fi
done
grep -q '^\[DEFAULT\]' "$folder/brevalo.ini" || { echo "FAIL: brevalo.ini has no [DEFAULT] section"; exit 1; }
echo "OK created brevalo.ini and the five templates beside the program"
INNER
chmod +x "$work/start.sh"
(cd "$work/cwd" && xvfb-run -a -s "-screen 0 1280x1024x24" "$work/start.sh" "$folder" "$work/brevalo.log")
if [ -n "$(ls -A "$work/cwd")" ]; then
    ls -la "$work/cwd"
    echo "FAIL: the program wrote into the directory it was started from"
    exit 1
fi
echo "PASS: the portable package unpacks and starts"
