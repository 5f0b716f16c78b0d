#pragma once
// A template source as the reset makes one: the bytes written to the template file, which
// is then checked.

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "fileutil/TempFolder.h"
#include "settings/TemplateSource.h"

namespace brevalo::test {

inline TemplateSource CheckedTemplate(const TempFolder& dir, TemplateFile file,
                                      std::string_view bytes) {
    dir.Write(TemplateFileName(file), bytes);
    TemplateHandle handle(dir.Folder(), file);
    EXPECT_TRUE(handle.Check().ok()) << TemplateFileName(file);
    return TemplateSource::OfFile(std::move(handle));
}

}  // namespace brevalo::test
