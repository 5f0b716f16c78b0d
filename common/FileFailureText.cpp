/*
 * Builds a write-failure message from the inside out: the reason line, then the file line above
 * it, then the whole message around both.
 */
#include "common/FileFailureText.h"

namespace brevalo {

std::string ReasonLine(std::string_view reason) {
    constexpr std::string_view kStop = "。";
    std::string line = "理由: " + std::string(reason);
    // An empty reason gets no "。", and one already ending in it gets no second.
    if (!reason.empty() && !reason.ends_with(kStop)) {
        line += kStop;
    }
    return line;
}

std::string FailurePlaceLines(std::string_view label, const IoError& error) {
    return std::string(label) + ": " + error.path + "\r\n" + ReasonLine(error.reason);
}

std::string ComposeFileFailure(const FileFailureText& message) {
    std::string text(message.failed);
    text += "\r\n" + FailurePlaceLines("保存先", message.error);
    if (!message.kept.empty()) {
        text += "\r\n";
        text += message.kept;
    }
    if (!message.advice.empty()) {
        text += "\r\n";
        text += message.advice;
    }
    return text;
}

}  // namespace brevalo
