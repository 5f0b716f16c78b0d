#pragma once
// The fixed text layout of a ReadMe.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/Expected.h"
#include "common/IoError.h"
#include "common/IoStatus.h"
#include "readme/CutLine.h"
#include "readme/ReadMeSheet.h"
#include "settings/TemplateSource.h"

namespace brevalo {

// Which setting an unusable count came from.
enum class CutLineKey { CutLine1, CutLine2 };

struct CutLineFailure {
    CutLineKey key;
    CutLineError error;
};

// A template file that could not be read as the reset checked it, met while composing.
struct TemplateFailure {
    IoError error;
};

// A count, the sink's own failure (writing the file), or a template's.
using ComposeFailure = std::variant<CutLineFailure, IoError, TemplateFailure>;

// The outcome of composing: success, or the first failure.
using ComposeStatus = Status<ComposeFailure>;

// Receives the ReadMe in pieces, for a writer that never holds a whole line: the parts of
// each line in order (UTF-8; a line may itself hold CR LF pairs), then the line's end, which
// stands for the closing CR LF. A part is UTF-8 text, or a template source standing for the
// text DecodeTemplate makes of its file, which the sink reads itself (a TemplateFailure when
// it cannot).
class PieceSink {
public:
    virtual ~PieceSink() = default;
    virtual IoStatus PutText(std::string_view text) = 0;
    virtual ComposeStatus PutTemplate(const TemplateSource& source) = 0;
    virtual IoStatus EndLine() = 0;
};

// Hands every line of the ReadMe to the sink in layout order, each in its parts; a big field
// is one part, never copied. Returns success or the first failure: an unusable count at the
// first cut line that uses it (after the lines before it were handed over), or the sink's
// own failure, unchanged.
ComposeStatus ComposeReadMe(const ReadMeSheet& sheet, std::string_view cutLine1,
                            std::string_view cutLine2, PieceSink& sink);

// The failure the counts give before anything is composed, as ComposeReadMe would meet it.
std::optional<CutLineFailure> CheckCutLines(std::string_view cutLine1, std::string_view cutLine2);

// The whole ReadMe as one UTF-8 text: every line of ComposeReadMe followed by "\r\n". A
// waiting template is read; one that cannot be read is left out.
Expected<std::string, CutLineFailure> ComposeReadMeText(const ReadMeSheet& sheet,
                                                        std::string_view cutLine1,
                                                        std::string_view cutLine2);

}  // namespace brevalo
