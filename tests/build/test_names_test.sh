#!/usr/bin/env bash
# Usage: test_names_test.sh <ctest> <build folder>
set -euo pipefail
ctest=$1
build=$2
# Listed through a folder of its own: ctest -N rewrites the build's Testing/Temporary/LastTest.log,
# which the running suite is writing and CI reads the fault figures from.
listing=$(mktemp -d)
trap 'rm -rf "$listing"' EXIT
printf 'subdirs("%s")\n' "$(cd "$build" && pwd)" >"$listing/CTestTestfile.cmake"
names=$("$ctest" --test-dir "$listing" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "FAIL: ctest lists no tests"; exit 1; }
bad=$(grep -v '^[A-Za-z0-9_./-]*$' <<<"$names" || true)
if [ -n "$bad" ]; then
    echo "FAIL: test names with more than the suite's, the test's and the case's names:"
    sed -n 1,20p <<<"$bad" | cut -c1-160
    exit 1
fi
echo "$(wc -l <<<"$names") test names, all plain"
