#pragma once
// The sheet the main window holds, taken as the draft and the preview take it (a moment's
// copy of the widgets, made into a sheet), with each template that still waits in its area
// read as Save composes it: the text of its file, or nothing when that cannot be read.

#include <string>
#include <utility>
#include <variant>

#include "readme/ReadMeSheet.h"
#include "readme/SheetFields.h"
#include "ui/main/Form1.h"
#include "ui/main/SheetSnapshot.h"

namespace brevalo::test {

inline ReadMeSheet SheetOfWindow(const ui::Form1& window) {
    ReadMeSheet sheet = ui::SheetOf(window.TakeSnapshot());
    for (const SheetField& field : kSheetFields) {
        if (field.waiting == nullptr) {
            continue;
        }
        TemplateSource& waiting = sheet.waiting.*field.waiting;
        if (waiting) {
            auto text = waiting.Text();
            sheet.*std::get<std::string ReadMeSheet::*>(field.member) =
                text ? std::move(*text) : std::string();
            waiting = TemplateSource();
        }
    }
    return sheet;
}

}  // namespace brevalo::test
