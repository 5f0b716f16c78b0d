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

// The message's lines, separated by "\r\n". The texts given carry their own line breaks,
// placed between phrases, so no line is ever broken inside a word.
std::string ComposeFileFailure(const FileFailureText& message);

}  // namespace brevalo
