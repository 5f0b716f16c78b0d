// Random sheets and cut-line texts through ComposeReadMe, with a sink that may fail at any
// line. Checks the shape of the result: where the cut lines stand, how many lines the check
// states call for, the text of every single-line fact, and that every failure stops the run
// at once. One text in eight is long (a short pattern repeated to up to 70,000 bytes), beyond
// the pieces a writer may cut them into.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"
#include "readme/ReadMeWording.h"
#include "readme/SheetFields.h"

namespace {

// The abort is what makes libFuzzer report the input as a crash and save it. Being noreturn also
// lets PutTemplate end without a return value.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_compose: %s\n", what);
    std::abort();
}

// Keeps every line, its parts joined; fails at the end of line failAt.
class RecordingSink : public brevalo::PieceSink {
public:
    explicit RecordingSink(std::size_t failAt) : m_failAt(failAt) {}

    brevalo::IoStatus PutText(std::string_view text) override {
        NotFailed();
        m_line.append(text);
        return brevalo::IoStatus::Success();
    }
    brevalo::ComposeStatus PutTemplate(const brevalo::TemplateSource&) override {
        Fail("a sheet without templates handed over a template");
    }
    brevalo::IoStatus EndLine() override {
        NotFailed();
        // Hands over the joined parts and leaves m_line empty for the next line.
        lines.push_back(std::exchange(m_line, std::string()));
        // The line is stored before the test, so the failing one is kept too: with failAt 0 the
        // first EndLine fails and lines holds one entry.
        if (lines.size() == m_failAt + 1) {
            m_failed = true;
            return brevalo::IoError{"readme.txt", "disk full at line " + std::to_string(m_failAt)};
        }
        return brevalo::IoStatus::Success();
    }

    std::vector<std::string> lines;

private:
    // PutText and EndLine both ask this first, so a composer that ignores an error is caught at
    // its very next call.
    void NotFailed() const {
        if (m_failed) {
            Fail("the sink was called again after it failed");
        }
    }

    std::size_t m_failAt;
    bool m_failed = false;
    std::string m_line;
};

std::string CountText(FuzzedDataProvider& input) {
    static constexpr std::array<std::string_view, 12> kCounts = {
        "40", "80", "1", "0", "-5", "2.5", "3.5", "1.5", "", "abc", "32767", "32768"};
    // Random bytes seldom form a number, so about half the counts come from the list; otherwise
    // few runs would get past the cut lines.
    if (input.ConsumeBool()) {
        return std::string(input.PickValueInArray(kCounts));
    }
    return input.ConsumeRandomLengthString(8);
}

std::string Text(FuzzedDataProvider& input, std::size_t shortLength) {
    if (input.ConsumeIntegralInRange(0, 7) != 0) {
        return input.ConsumeRandomLengthString(shortLength);
    }
    const std::string pattern = input.ConsumeRandomLengthString(8);
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 70000);
    std::string text;
    // An empty pattern would never grow the text, so it ends the loop at once. The last piece is
    // shortened to hit the length exactly: "abc" with length 7 gives "abcabca".
    while (!pattern.empty() && text.size() < length) {
        text.append(pattern, 0, std::min(pattern.size(), length - text.size()));
    }
    return text;
}

// Numbers outside the three states too: a state read from a damaged file must not upset the
// composer.
brevalo::CheckState AnyCheckState(FuzzedDataProvider& input) {
    return static_cast<brevalo::CheckState>(input.ConsumeIntegralInRange<int>(-1, 3));
}

}  // namespace

// Builds a sheet and two count texts from the input, works out from them how many lines must come
// and which failure must come first, then runs the composer once and compares. The input is
// consumed in a fixed order, so reordering the reads changes what saved inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string cut1Text = CountText(input);
    const std::string cut2Text = CountText(input);

    brevalo::ReadMeSheet sheet;
    // Fills the sheet through the member pointers of the field table, so a field added there is
    // filled too, as long as it is a string, a check state or a pair of index and text.
    for (const brevalo::SheetField& field : brevalo::kSheetFields) {
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, std::string brevalo::ReadMeSheet::*>) {
                    sheet.*member = Text(input, 24);
                } else if constexpr (std::is_same_v<Member,
                                                    brevalo::CheckState brevalo::ReadMeSheet::*>) {
                    sheet.*member = AnyCheckState(input);
                } else {
                    (sheet.*member).index = input.ConsumeIntegralInRange<int>(-2, 4);
                    (sheet.*member).text = Text(input, 16);
                }
            },
            field.member);
    }
    // The longest sheet has 47 lines (17 header lines, one empty, 29 in the body), so from 47
    // upwards the sink never fails.
    const std::size_t failAt = input.ConsumeIntegralInRange<std::size_t>(0, 80);

    // The expected cut lines, or the expected errors, for the same texts the composer is given
    // below.
    const auto cut1 = brevalo::MakeCutLine(cut1Text, brevalo::kCutLine1Unit);
    const auto cut2 = brevalo::MakeCutLine(cut2Text, brevalo::kCutLine2Unit);

    const auto on = [](brevalo::CheckState state) {
        return brevalo::IsChecked(state) ? std::size_t{1} : 0;
    };
    // Rows 1 to 17: two cut lines, eleven fixed facts and the four optional ones.
    const std::size_t header =
        13 + on(sheet.chkRuntime) + on(sheet.chkWWW) + on(sheet.chkSupport) + on(sheet.chkMail);
    // The opening cut line, two lines for a checked introduction, and two each for install and
    // uninstall, where the text is the second of the pair.
    std::size_t body = 1 + 2 * on(sheet.chkIntro) + 4;
    // The index runs from -2 to 4 here, and only positive values add these lines. The three check
    // states inside count for nothing otherwise.
    if (sheet.cmbSoftType.index > 0) {
        body += 4 + 2 * on(sheet.chkVector) + 2 * on(sheet.chkRemit) + 3 * on(sheet.chkLetter);
    }
    body += on(sheet.chkResponsibility) ? 10 : 2;
    // The closing cut line.
    body += 1;
    // The 1 is the empty line between the parts. With nothing checked and index 0 this is 13 + 1 +
    // 8 = 22.
    const std::size_t total = header + 1 + body;

    // Lines up to the first cut-line failure; the sink's failure counts only if it comes first.
    std::size_t reachable = total;
    std::optional<brevalo::CutLineKey> cutFailure;
    // An unusable first count must stop the run before any line; an unusable second one only after
    // the header and the empty line. If both are unusable, the first is the one reported.
    if (!cut1) {
        reachable = 0;
        cutFailure = brevalo::CutLineKey::CutLine1;
    } else if (!cut2) {
        reachable = header + 1;
        cutFailure = brevalo::CutLineKey::CutLine2;
    }

    RecordingSink sink(failAt);
    const brevalo::ComposeStatus status = brevalo::ComposeReadMe(sheet, cut1Text, cut2Text, sink);
    const std::vector<std::string>& lines = sink.lines;

    // Line failAt is handed over before the run gets as far as the bad count. With 14 reachable
    // lines, failAt 13 must give the sink's error and failAt 14 the count's.
    if (failAt < reachable) {
        if (status.ok() || !std::holds_alternative<brevalo::IoError>(status.error())) {
            Fail("a sink failure was not returned");
        }
        const auto& error = std::get<brevalo::IoError>(status.error());
        if (error.path != "readme.txt" ||
            error.reason != "disk full at line " + std::to_string(failAt)) {
            Fail("the sink's failure came back changed");
        }
        if (lines.size() != failAt + 1) {
            Fail("lines were handed over after the sink failed");
        }
    } else if (cutFailure) {
        if (status.ok() || !std::holds_alternative<brevalo::CutLineFailure>(status.error())) {
            Fail("an unusable count was not returned");
        }
        const auto& cutLine = std::get<brevalo::CutLineFailure>(status.error());
        // Only the side that failed is asked for its error; the other may hold a cut line.
        const brevalo::CutLineError expected =
            *cutFailure == brevalo::CutLineKey::CutLine1 ? cut1.error() : cut2.error();
        if (cutLine.key != *cutFailure || cutLine.error != expected) {
            Fail("the count failure names the wrong setting or reason");
        }
        if (lines.size() != reachable) {
            Fail("the lines before an unusable count are not exactly rows 1 to 18");
        }
    } else {
        if (status.failed()) {
            Fail("a run with usable counts and a working sink failed");
        }
        if (lines.size() != total) {
            Fail("the line count does not follow the check states");
        }
    }

    // Wherever they were reached, the frame lines stand in their places.
    const auto expectAt = [&](std::size_t index, const std::string& text, const char* what) {
        // Lines that a stopped run never reached are passed over; the checks above have already
        // settled how many there must be.
        if (index < lines.size() && lines[index] != text) {
            Fail(what);
        }
    };
    if (cut1) {
        expectAt(0, *cut1, "the first line is not the first cut line");
        expectAt(header - 1, *cut1, "the header does not close with the first cut line");
        expectAt(header, "", "no empty line between header and body");
    }
    // The single-line facts, each its heading and its text whole, in their order.
    if (cut1) {
        // Pointers into the sheet, so that long texts are not copied for the table.
        std::vector<std::pair<std::string_view, const std::string*>> facts = {
            {brevalo::wording::kSoftNameHeading, &sheet.txtSoftName},
            {brevalo::wording::kVersionHeading, &sheet.txtVersion},
            {brevalo::wording::kArcNameHeading, &sheet.txtArcName},
            {brevalo::wording::kMakerHeading, &sheet.txtMaker},
            {brevalo::wording::kDeveHeading, &sheet.txtDeve},
            {brevalo::wording::kConfirmHeading, &sheet.txtConfirm},
            {brevalo::wording::kSoftTypeHeading, &sheet.cmbSoftType.text},
            {brevalo::wording::kPublicationHeading, &sheet.txtPublication},
            {brevalo::wording::kLastUpdateHeading, &sheet.txtLastUpdate},
            {brevalo::wording::kReprintingHeading, &sheet.cmbReprinting.text},
            {brevalo::wording::kDistributeHeading, &sheet.cmbDistribute.text}};
        const std::pair<brevalo::CheckState, std::pair<std::string_view, const std::string*>>
            optional[] = {
                {sheet.chkRuntime, {brevalo::wording::kRuntimeHeading, &sheet.txtRuntime}},
                {sheet.chkWWW, {brevalo::wording::kWWWHeading, &sheet.txtWWW}},
                {sheet.chkSupport, {brevalo::wording::kSupportHeading, &sheet.txtSupport}},
                {sheet.chkMail, {brevalo::wording::kMailHeading, &sheet.txtMail}}};
        for (const auto& [state, fact] : optional) {
            if (on(state)) {
                facts.push_back(fact);
            }
        }
        for (std::size_t k = 0; k < facts.size(); ++k) {
            expectAt(1 + k, std::string(facts[k].first) + *facts[k].second,
                     "a single-line fact is not its heading and its whole text");
        }
    }
    // Body lines exist only when both counts are usable, and both results may be dereferenced only
    // then.
    if (cut1 && cut2) {
        expectAt(header + 1, *cut2, "the body does not open with the second cut line");
        expectAt(total - 1, *cut2, "the last line is not the second cut line");
        // The multi-line fields stand unchanged, each with one CR LF appended.
        const std::size_t install = header + 3 + 2 * on(sheet.chkIntro);
        if (on(sheet.chkIntro)) {
            expectAt(header + 3, sheet.txtIntro + "\r\n", "the introduction is not as typed");
        }
        expectAt(install, sheet.txtInstall + "\r\n", "the install text is not as typed");
        expectAt(install + 2, sheet.txtUnInstall + "\r\n", "the uninstall text is not as typed");
        // This text stands just above the closing cut line and, unlike the three before it, is
        // compared without an added CR LF.
        if (!on(sheet.chkResponsibility)) {
            expectAt(total - 2, sheet.txtResponsibility, "the own copyright text is not last");
        }
    }
    return 0;
}
