#pragma once
// The sheet as the window's widgets hold it, taken in a moment: texts stay QStrings, and
// text that waits in an area stays as it waits, so taking even a big text costs the window's
// thread only a copy. SheetOf makes the
// ReadMeSheet (the text conversions) on any thread; the draft and the preview do it in
// the background.

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "readme/ReadMeSheet.h"
#include "ui/common/TextArea.h"

namespace brevalo::ui {

struct SheetSnapshot {
    ReadMeSheet sheet;  // choices, boxes, waiting template bytes and texts already made
    std::vector<std::pair<std::string ReadMeSheet::*, QString>> lines;       // one-line
    std::vector<std::pair<std::string ReadMeSheet::*, QString>> multiLines;  // "\n" breaks
    std::vector<std::pair<std::string ReadMeSheet::*, TextArea::TextParts>> areas;
};

// What TakeSheetForSave gives for the same widgets.
ReadMeSheet SheetOf(SheetSnapshot snapshot);

}  // namespace brevalo::ui
