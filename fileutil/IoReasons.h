#pragma once
// The reasons this program gives of its own for refusing a file, in the user's language.
// The system's reasons (errno, Windows codes) come from the platform layers.

#include <cstddef>
#include <string>

namespace brevalo {

// A folder, a device, a pipe or a socket where a file was expected.
inline std::string NotRegularFileReason() {
    return "通常のファイルではありません（フォルダー、装置やパイプなど）";
}

// A file larger than the reader takes.
inline std::string TooLargeReason(std::size_t maxBytes) {
    if (maxBytes % (1024 * 1024) == 0) {
        return "ファイルが大きすぎます（" + std::to_string(maxBytes / (1024 * 1024)) + " MiBまで）";
    }
    return "ファイルが大きすぎます（" + std::to_string(maxBytes) + "バイトまで）";
}

// A write that moved no byte and gave no error.
inline std::string NoProgressReason() {
    return "ディスクに書き込めませんでした（書き込みが進みません）";
}

// The running program's own folder could not be found, so no file of it can be named.
inline std::string ProgramFolderUnknownReason() {
    return "プログラムのフォルダーがわかりません";
}

}  // namespace brevalo
