#pragma once
// The real dialogs behind the UserPrompts seam.

#include <QString>

#include "common/UserPrompts.h"

class QWidget;

namespace brevalo::ui {

class QtUserPrompts : public UserPrompts {
public:
    QtUserPrompts() = default;
    Answer Ask(const Question& question) override;
    std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
    void Tell(const Notice& notice) override;

private:
    static QWidget* Owner();  // the active modal window, or the active window
};

}  // namespace brevalo::ui
