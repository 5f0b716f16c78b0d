#include "common/FileFailureText.h"

namespace brevalo {

std::string ComposeFileFailure(const FileFailureText& message) {
    std::string text(message.failed);
    text += "\r\n保存先: " + message.error.path;
    text += "\r\n理由: " + message.error.reason;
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
