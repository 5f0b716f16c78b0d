#pragma once
// A ReadMe put at a path by the calls Save makes once it has the path and every answer:
// written beside it, then put in its place.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "readme/ReadMeFile.h"

namespace brevalo::test {

inline ComposeStatus SaveReadMeAt(const std::string& path, const ReadMeSheet& sheet,
                                  std::string_view cutLine1, std::string_view cutLine2) {
    Expected<WrittenReadMe, ComposeFailure> written =
        WriteReadMeBeside(path, sheet, cutLine1, cutLine2);
    if (!written) {
        return std::visit([](const auto& failure) { return ComposeStatus(failure); },
                          written.error());
    }
    if (IoStatus status = written->file.Commit(); status.failed()) {
        return std::move(status).error();
    }
    return ComposeStatus::Success();
}

}  // namespace brevalo::test
