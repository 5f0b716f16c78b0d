#pragma once
// A template's text read as Load reads it: the file's bytes through its TemplateHandle, made
// into text by DecodeTemplate; nothing when the file cannot be read.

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

}  // namespace brevalo::test
