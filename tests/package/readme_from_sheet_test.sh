#!/usr/bin/env bash
# The Windows zip's ReadMe.txt as Brevalo writes it from the sheet in the repository: the
# release's facts put in, CP932 with CR LF, the sections a user of the zip needs, and a file
# that Brevalo's own 開く reads back to the same bytes. A sheet that is no ReadMe fails.
# Usage: readme_from_sheet_test.sh <brevalo_readme_from_sheet> <settings folder> <sheet>
set -euo pipefail
export LC_ALL=C.UTF-8
tool=$1
settings=$2
sheet=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

facts=(9.8.7 brevalo-9.8.7-windows-x86_64.zip 2031-02-03 "Hanako Suzuki")
"$tool" "$settings" "$sheet" "$work/ReadMe.txt" "${facts[@]}" || fail "the tool failed on the sheet"
text=$(iconv -f CP932 -t UTF-8 "$work/ReadMe.txt") || fail "ReadMe.txt is not CP932"
lines=$(tr -cd '\n' <"$work/ReadMe.txt" | wc -c)
crlf=$(grep -c $'\r$' "$work/ReadMe.txt" || true)
[ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "ReadMe.txt has lines without CR LF"
for want in '【  ﾊﾞｰｼﾞｮﾝ   】9.8.7' '【  ｱｰｶｲﾌﾞ名  】brevalo-9.8.7-windows-x86_64.zip' \
    '【 最終更新日 】2031/02/03' '【　作　　者　】Hanako Suzuki' '【 動作確認OS 】Windows 10 / 11' \
    '■ 動作環境' '【 ｲﾝｽﾄｰﾙ方法 】' 'ブロックの解除' '【ｱﾝｲﾝｽﾄｰﾙ方法】' '■ 設定の保存場所' 'MIT'; do
    grep -qF "$want" <<<"$text" || fail "ReadMe.txt lacks $want"
done
# What Brevalo writes, Brevalo opens: the file as a sheet gives the same file again.
"$tool" "$settings" "$work/ReadMe.txt" "$work/again.txt" "${facts[@]}" || fail "the ReadMe does not open"
cmp -s "$work/ReadMe.txt" "$work/again.txt" || fail "the ReadMe opened and saved again differs"

printf 'memo\n' >"$work/memo.txt"
if "$tool" "$settings" "$work/memo.txt" "$work/memo-out.txt" "${facts[@]}" 2>"$work/err.txt"; then
    fail "a sheet that is no ReadMe was taken"
fi
[ ! -e "$work/memo-out.txt" ] && [ -s "$work/err.txt" ] || fail "a refused sheet wrote a file or said nothing"
echo "PASS"
