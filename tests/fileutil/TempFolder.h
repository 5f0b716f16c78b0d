#pragma once
// A fresh directory per test, standing in for the program's folder; removed with all it
// holds when the test ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fileutil/ProgramDir.h"

namespace brevalo::test {

class TempFolder {
public:
    TempFolder() {
        const std::filesystem::path base(::testing::TempDir());
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const auto candidate = base / ("brevalo-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                m_path = candidate;
            }
        }
        EXPECT_FALSE(m_path.empty()) << "no temporary directory under " << base;
    }
    ~TempFolder() {
        std::error_code error;
        // A test may have taken the write permission away; give it back to clean up.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, error)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The directory as the program names it: with the trailing separator.
    std::string Dir() const { return WithTrailingSeparator(m_path.string()); }
    std::string PathOf(std::string_view name) const { return Dir() + std::string(name); }
    ProgramFolder Folder(std::string baseName = "Brevalo") const {
        return ProgramFolder::At(Dir(), std::move(baseName));
    }

    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << "could not write " << name;
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(std::string_view name) const {
        return std::filesystem::exists(std::filesystem::path(PathOf(name)));
    }
    // Every name in the directory, to see that no temporary file was left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

// Whether a new file can be made in dir: false when the file system really refuses, true
// when permissions are not enforced (as for root).
inline bool CanCreateFileIn(const std::filesystem::path& dir, const std::string& name) {
    const auto probe = dir / name;
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out.good()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::remove(probe, error);
    return true;
}

}  // namespace brevalo::test
