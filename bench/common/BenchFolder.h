#pragma once
// A program folder as the benchmarks find it: a settings file and five templates of Japanese
// lines, big enough to show what a template's size costs.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "codepage/Cp932.h"
#include "fileutil/ProgramDir.h"
#include "settings/TemplateFile.h"

namespace brevalo::bench {

// Settings with a maker and the two cut lines; the benchmarks that need no more use these.
inline constexpr std::string_view kPlainIni =
    "[DEFAULT]\r\nMAKER=yamada\r\nchkRESPONS=0\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n";

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline ProgramFolder BenchProgramFolder(const std::filesystem::path& dir) {
    return ProgramFolder::At(dir.string() + "/", "brevalo");
}

// One numbered line of kanji, kana and half-width katakana, in UTF-8 with CR LF.
inline std::string JapaneseLine(std::string_view topic, int number) {
    return std::string(topic) + "　第" + std::to_string(number) +
           "行：解凍してできたフォルダをお好きな場所に置いてください。ｾｯﾄｱｯﾌﾟ不要です。\r\n";
}

// Whole lines in UTF-8, up to the first line that reaches `size` bytes.
inline std::string JapaneseText(std::string_view topic, std::size_t size) {
    std::string text;
    for (int line = 1; text.size() < size; ++line) {
        text += JapaneseLine(topic, line);
    }
    return text;
}

// Whole lines in CP932, at most `size` bytes: a template is never over the size asked for,
// which matters where the program draws a line at a template's size.
inline std::string JapaneseTemplate(std::string_view topic, std::size_t size) {
    std::string bytes;
    for (int line = 1;; ++line) {
        const std::string next = cp932::Encode(JapaneseLine(topic, line)).bytes;
        if (bytes.size() + next.size() > size) {
            return bytes;
        }
        bytes += next;
    }
}

inline std::string_view TemplateTopic(TemplateFile file) {
    switch (file) {
        case TemplateFile::Install:
            return "インストール";
        case TemplateFile::UnInstall:
            return "アンインストール";
        case TemplateFile::Responsibility:
            return "著作権";
        case TemplateFile::Remit:
            return "振込先";
        case TemplateFile::Letter:
            return "現金書留";
    }
    return "";
}

// Creates `dir` with the settings file `ini` and the five templates, each `templateBytes` at
// most (empty when 0).
inline ProgramFolder PrepareProgramFolder(const std::filesystem::path& dir, std::string_view ini,
                                          std::size_t templateBytes) {
    std::filesystem::create_directories(dir);
    const ProgramFolder folder = BenchProgramFolder(dir);
    WriteBytes(dir / "brevalo.ini", ini);
    for (const TemplateFile file : kTemplateOrder) {
        WriteBytes(TemplatePath(folder, file),
                   JapaneseTemplate(TemplateTopic(file), templateBytes));
    }
    return folder;
}

}  // namespace brevalo::bench
