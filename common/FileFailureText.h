#pragma once
// The one shape of every message about a file that could not be written: what failed,
// which file (保存先), why (理由), what was kept, and what to do.

#include <string>
#include <string_view>

#include "common/IoError.h"

namespace brevalo {

struct FileFailureText {
    std::string_view failed;  // e.g. "ReadMeを保存できませんでした。"
    IoError error;            // the file and the reason
    std::string_view kept;    // what is as it was; may be empty
    std::string_view advice;  // what to do next
};

// "理由: " and the reason as a sentence, ending in "。".
std::string ReasonLine(std::string_view reason);

// The two lines that name a failed file in every message: "<label>: <path>" and its
// ReasonLine, separated by "\r\n", with no line break after them.
std::string FailurePlaceLines(std::string_view label, const IoError& error);

// The message's lines, separated by "\r\n". The texts given carry their own line breaks,
// placed between phrases, so no line is ever broken inside a word.
std::string ComposeFileFailure(const FileFailureText& message);

}  // namespace brevalo
