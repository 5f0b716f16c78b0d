#pragma once
// The defaults dialog 標準設定: edits the settings file and the five template files.

#include <QDialog>

#include <functional>

#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"

namespace brevalo::ui {

class Form2 : public QDialog {
    Q_OBJECT
public:
    // onClosing runs however the dialog closes (OK, Cancel, close box): the owner's reset.
    Form2(ProgramFolder folder, UserPrompts& prompts, std::function<void()> onClosing,
          QWidget* owner);
    ~Form2() override;

    // Creates the dialog afresh, shows it modally over owner and returns when it has closed.
    static void ShowModal(const ProgramFolder& folder, UserPrompts& prompts,
                          std::function<void()> onClosing, QWidget* owner);
};

}  // namespace brevalo::ui
