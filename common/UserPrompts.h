#pragma once
// The one seam for modal interactions. The program answers these with real Qt dialogs
// (ui/common/QtUserPrompts); tests answer them the way a user would.

#include <optional>
#include <string>

namespace brevalo {

enum class Answer { Yes, No };

// A Yes/No question box with a question icon.
struct Question {
    std::string caption;
    std::string text;  // lines separated by "\r\n"
    Answer defaultButton = Answer::No;
};

// A message box that reports something the user must know (icon by kind).
struct Notice {
    enum class Kind { Error, Warning, Information };
    Kind kind = Kind::Error;
    std::string caption;
    std::string text;  // lines separated by "\r\n"
};

// A modal save-file dialog.
struct SaveFileRequest {
    // descriptions and patterns joined by "|", e.g. "Text(*.txt)|*.txt|All (*)|*"
    std::string filter;
    std::string initialPath;  // offered path, empty at the first use
};

// A modal open-file dialog for an existing file.
struct OpenFileRequest {
    std::string filter;         // as for SaveFileRequest
    std::string initialFolder;  // the folder shown first; empty: the platform's choice
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual Answer Ask(const Question& question) = 0;
    // The chosen path (UTF-8), or nothing when the user cancels.
    virtual std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) = 0;
    // The chosen existing file (UTF-8), or nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) = 0;
    virtual void Tell(const Notice& notice) = 0;
};

}  // namespace brevalo
