#!/usr/bin/env bash
# scripts/check-layers over a small tree with one include against the layers of each kind:
# it must fail and name exactly those, and none of the includes that follow the layers.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
checker=$1

output=$("$checker" "$here/tree" 2>&1)
status=$?
expected='codepage/Helper.h:2: "support/ScriptedPrompts.h" is in no folder of the program
fileutil/Reaches.cpp:7: fileutil may not include "settings/mdl_INI.h": settings is not below it
readme/UsesQt.cpp:1: the core includes Qt <QString>
osinfo/Describe.cpp:2: osinfo may not include "codepage/Cp932.h": codepage is not below it
ui/common/Widget.cpp:4: ui/common may not include "ui/main/Form1.h": ui/main is not below it
check-layers: 5 include(s) against the layers'

failed=0
if [ "$status" -eq 0 ]; then
    echo "check-layers passed a tree with includes against the layers"
    failed=1
fi
if [ "$output" != "$expected" ]; then
    echo "check-layers reported:"
    echo "$output"
    echo "expected:"
    echo "$expected"
    failed=1
fi
exit "$failed"
