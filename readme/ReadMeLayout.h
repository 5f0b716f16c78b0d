#pragma once
// The fixed text layout of a ReadMe.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/Expected.h"
#include "common/IoError.h"
#include "common/IoStatus.h"
#include "readme/CutLine.h"
#include "readme/ReadMeSheet.h"

namespace brevalo {

// Receives the lines of a ReadMe one at a time (UTF-8, without the closing CR LF; a line
// may itself hold CR LF pairs).
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual IoStatus Put(std::string_view line) = 0;
};

// Which setting an unusable count came from.
enum class CutLineKey { CutLine1, CutLine2 };

struct CutLineFailure {
    CutLineKey key;
    CutLineError error;
};

using ComposeFailure = std::variant<CutLineFailure, IoError>;

// Hands every line of the ReadMe to the sink in layout order. Returns nothing on success,
// or the first failure: an unusable count at the first cut line that uses it (after the
// lines before it were handed over), or the sink's own failure, unchanged.
std::optional<ComposeFailure> ComposeReadMe(const ReadMeSheet& sheet, std::string_view cutLine1,
                                            std::string_view cutLine2, LineSink& sink);

// The whole ReadMe as one UTF-8 text: every line of ComposeReadMe followed by "\r\n".
Expected<std::string, CutLineFailure> ComposeReadMeText(const ReadMeSheet& sheet,
                                                        std::string_view cutLine1,
                                                        std::string_view cutLine2);

}  // namespace brevalo
