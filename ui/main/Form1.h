#pragma once
// The main window: the tabbed ReadMe sheet.

#include <QMainWindow>

#include <functional>

#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "readme/ReadMeSheet.h"

namespace brevalo::ui {

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // today: the local date for txtLastUpdate (tests pass a fixed one).
    Form1(ProgramFolder folder, UserPrompts& prompts, std::function<LocalDate()> today,
          QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: the defaults dialog first when there is no settings file, then the reset,
    // then the window is shown.
    void Startup();

    void ResetSheet();
    ReadMeSheet TakeSheet() const;
};

// The local date from the system clock.
LocalDate TodayLocal();

}  // namespace brevalo::ui
