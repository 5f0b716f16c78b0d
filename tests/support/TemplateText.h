#pragma once
// A template's text read as Load reads it: the file's bytes through its TemplateHandle, made
// into text by DecodeTemplate; nothing when the file cannot be read. And a big template's
// text, numbered lines of Japanese with half-width kana, for the fills in pieces.

#include <cstddef>
#include <optional>
#include <string>

#include "settings/TemplateFile.h"

namespace brevalo::test {

inline std::optional<std::string> TemplateBytes(const ProgramFolder& folder, TemplateFile file) {
    auto bytes = TemplateHandle(folder, file).Read();
    if (!bytes) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

inline std::optional<std::string> TemplateText(const ProgramFolder& folder, TemplateFile file) {
    const std::optional<std::string> bytes = TemplateBytes(folder, file);
    if (!bytes) {
        return std::nullopt;
    }
    return DecodeTemplate(*bytes);
}

// Whole lines ending in CR LF, at least `bytes` of UTF-8.
inline std::string NumberedLines(std::size_t bytes) {
    std::string text;
    for (int line = 1; text.size() < bytes; ++line) {
        text += "第" + std::to_string(line) + "行：ｾｯﾄｱｯﾌﾟ不要です。\r\n";
    }
    return text;
}

}  // namespace brevalo::test
