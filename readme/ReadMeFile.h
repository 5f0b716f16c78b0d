#pragma once
// The ReadMe's bytes: the composed lines in CP932, each followed by CR LF, encoded as they
// are composed and, for a file, written as they are encoded, so no whole copy of a big
// ReadMe is ever held.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/Cp932.h"
#include "common/Expected.h"
#include "fileutil/FileIo.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"

namespace brevalo {

// The largest ReadMe the program writes, and so the largest file 開く reads: five templates
// of the largest size (kMaxTemplateBytes) with room to spare for the typed texts.
inline constexpr std::size_t kMaxReadMeBytes = 128u * 1024 * 1024;

// The ReadMe's file content in memory: CP932 bytes with "?" for each character CP932
// cannot hold, and those characters. Fails on a count or a template that cannot be read.
Expected<cp932::EncodeResult, ComposeFailure> EncodeReadMe(const ReadMeSheet& sheet,
                                                           std::string_view cutLine1,
                                                           std::string_view cutLine2);

// A ReadMe written whole into a temporary file beside its path, not yet in place:
// file.Commit() puts it there, dropping it leaves the path as it was.
struct WrittenReadMe {
    AtomicFileWriter file;
    std::vector<char32_t> unmappable;  // written as "?", each once, in order of first use
};

// Writes the ReadMe of the sheet beside path. An unusable count fails before any file is
// made; on a write failure the temporary file is gone again, and so it is when the ReadMe
// would grow past kMaxReadMeBytes.
Expected<WrittenReadMe, ComposeFailure> WriteReadMeBeside(const std::string& path,
                                                          const ReadMeSheet& sheet,
                                                          std::string_view cutLine1,
                                                          std::string_view cutLine2);

}  // namespace brevalo
