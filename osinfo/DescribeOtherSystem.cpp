// The description of a system that has no Windows version query.

#include <optional>
#include <string>

#include "osinfo/mdlDecideOS.h"

namespace brevalo {
namespace {

// An empty string counts as unknown just like a missing value, so it leaves no stray blank in the
// text.
bool Known(const std::optional<std::string>& part) {
    return part.has_value() && !part->empty();
}

void AppendWord(std::string& text, const std::string& word) {
    if (!text.empty())
        text += ' ';
    text += word;
}

}  // namespace

// Joins the known parts in a fixed order with single spaces: "Debian", no kernel name and "6.1"
// give "Debian 6.1". The failure text comes back only when all three are unknown.
std::string DescribeOtherSystem(const std::optional<std::string>& releaseName,
                                const std::optional<std::string>& kernelName,
                                const std::optional<std::string>& kernelRelease) {
    std::string text;
    if (Known(releaseName))
        AppendWord(text, *releaseName);
    if (Known(kernelName))
        AppendWord(text, *kernelName);
    if (Known(kernelRelease))
        AppendWord(text, *kernelRelease);
    if (text.empty())
        return std::string(kOsQueryFailed);
    return text;
}

}  // namespace brevalo
