/*
 * Turns a sheet into the ReadMe's lines in their fixed order and hands them to a sink.
 * ComposeReadMe drives a Composer, which passes each line on as parts and keeps the first failure,
 * so the long run of calls needs no check after each one. Parts only view or point at texts held
 * elsewhere, so the sheet must stay alive and unchanged until composing ends. ComposeReadMeText
 * sends the same lines into a string.
 */
#include "readme/ReadMeLayout.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "readme/ReadMeWording.h"
#include "settings/TemplateFile.h"

namespace brevalo {

using namespace wording;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// One part of a line: a text, or a multi-line field that may still be its template's bytes.
struct Part {
    // These constructors are implicit so that the braces of a Put call can mix literals, strings
    // and views.
    Part(std::string_view value) : text(value) {}
    Part(const char* value) : text(value) {}
    Part(const std::string& value) : text(value) {}
    // The pointer is set only while the source tests true; otherwise the part falls back to the
    // field's text.
    Part(const std::string& value, const TemplateSource& waiting)
        : text(value), source(waiting ? &waiting : nullptr) {}

    std::string_view text;
    // When set, Put hands over this source and ignores text.
    const TemplateSource* source = nullptr;
};

// Hands lines to the sink part by part and remembers the first failure; every later call
// is skipped.
class Composer {
public:
    Composer(PieceSink& sink, std::string_view cutLine1, std::string_view cutLine2)
        : m_sink(sink), m_cutLine1(cutLine1), m_cutLine2(cutLine2) {}

    bool Failed() const { return m_failure.has_value(); }
    // Called once, at the end, as it moves the failure out. The visit turns whichever kind of
    // failure is held into the status's error.
    ComposeStatus TakeStatus() {
        if (!m_failure) {
            return ComposeStatus::Success();
        }
        return std::visit([](auto&& failure) { return ComposeStatus(std::move(failure)); },
                          std::move(*m_failure));
    }

    // One line of these parts.
    void Put(std::initializer_list<Part> parts) {
        // Failure is tested before each part and again before the line's end, so a sink that
        // failed gets no further call and the line stays unfinished.
        for (const Part& part : parts) {
            if (Failed()) {
                return;
            }
            if (part.source != nullptr) {
                Check(m_sink.PutTemplate(*part.source));
            } else {
                Check(m_sink.PutText(part.text));
            }
        }
        if (!Failed()) {
            Check(m_sink.EndLine());
        }
    }

    // The CR LF here is part of the line, and EndLine stands for another: "abc" comes out as
    // "abc\r\n\r\n", which leaves an empty line below the field.
    void PutWithCrLf(Part field) { Put({field, kCrLf}); }

    void PutCutLine(CutLineKey key) {
        if (Failed()) {
            return;
        }
        // The key picks both the count and its unit: "40" with "_/" and "80" with "-" each give a
        // line of 80 characters.
        const bool first = key == CutLineKey::CutLine1;
        Expected<std::string, CutLineError> line =
            MakeCutLine(first ? m_cutLine1 : m_cutLine2, first ? kCutLine1Unit : kCutLine2Unit);
        if (!line) {
            m_failure = CutLineFailure{key, line.error()};
            return;
        }
        Put({*line});
    }

private:
    // One overload for each status type the sink returns. Both store into the same m_failure and
    // leave it alone on success; callers test Failed() first, so a later failure cannot replace
    // the first.
    void Check(IoStatus status) {
        if (status.failed()) {
            m_failure = std::move(status).error();
        }
    }
    void Check(ComposeStatus status) {
        if (status.failed()) {
            m_failure = std::move(status).error();
        }
    }

    PieceSink& m_sink;
    std::string_view m_cutLine1;
    std::string_view m_cutLine2;
    std::optional<ComposeFailure> m_failure;
};

// The payment part: the money rows are written whenever this runs, the other three blocks only
// when their box is checked.
void ComposePayment(const ReadMeSheet& sheet, Composer& out) {
    out.Put({kPaymentHeading});
    out.Put({kMoneyHeading});
    out.Put({sheet.txtMoney});
    // An empty part still gets its line end, which makes an empty line.
    out.Put({std::string_view()});
    if (IsChecked(sheet.chkVector)) {
        out.Put({kVectorHeading});
        // PutWithCrLf takes a single field, so the CR LF for the empty line below is added by
        // hand.
        out.Put({kVectorOpen, sheet.txtVector, kVectorClose, kCrLf});
    }
    if (IsChecked(sheet.chkRemit)) {
        out.Put({kRemitHeading});
        out.PutWithCrLf({sheet.txtRemit, sheet.waiting.txtRemit});
    }
    if (IsChecked(sheet.chkLetter)) {
        out.Put({kLetterHeading});
        out.Put({kLetterNote});
        out.PutWithCrLf({sheet.txtLetter, sheet.waiting.txtLetter});
    }
}

}  // namespace

ComposeStatus ComposeReadMe(const ReadMeSheet& sheet, std::string_view cutLine1,
                            std::string_view cutLine2, PieceSink& sink) {
    Composer out(sink, cutLine1, cutLine2);

    out.PutCutLine(CutLineKey::CutLine1);
    out.Put({kSoftNameHeading, sheet.txtSoftName});
    out.Put({kVersionHeading, sheet.txtVersion});
    out.Put({kArcNameHeading, sheet.txtArcName});
    out.Put({kMakerHeading, sheet.txtMaker});
    out.Put({kDeveHeading, sheet.txtDeve});
    out.Put({kConfirmHeading, sheet.txtConfirm});
    out.Put({kSoftTypeHeading, sheet.cmbSoftType.text});
    out.Put({kPublicationHeading, sheet.txtPublication});
    out.Put({kLastUpdateHeading, sheet.txtLastUpdate});
    out.Put({kReprintingHeading, sheet.cmbReprinting.text});
    out.Put({kDistributeHeading, sheet.cmbDistribute.text});
    // From here to the cut line, an unchecked box drops the whole row, heading included; the rows
    // above are written even when their value is empty.
    if (IsChecked(sheet.chkRuntime)) {
        out.Put({kRuntimeHeading, sheet.txtRuntime});
    }
    if (IsChecked(sheet.chkWWW)) {
        out.Put({kWWWHeading, sheet.txtWWW});
    }
    if (IsChecked(sheet.chkSupport)) {
        out.Put({kSupportHeading, sheet.txtSupport});
    }
    if (IsChecked(sheet.chkMail)) {
        out.Put({kMailHeading, sheet.txtMail});
    }
    out.PutCutLine(CutLineKey::CutLine1);
    out.Put({std::string_view()});

    // First use of the second count: if it is unusable, the sink already holds the whole header.
    out.PutCutLine(CutLineKey::CutLine2);
    if (IsChecked(sheet.chkIntro)) {
        out.Put({kIntroHeading});
        // The introduction is passed without a waiting source, so its text is taken as it stands
        // in the sheet.
        out.PutWithCrLf(sheet.txtIntro);
    }
    out.Put({kInstallHeading});
    out.PutWithCrLf({sheet.txtInstall, sheet.waiting.txtInstall});
    out.Put({kUnInstallHeading});
    out.PutWithCrLf({sheet.txtUnInstall, sheet.waiting.txtUnInstall});
    if (AsksForMoney(sheet.cmbSoftType.index) && !out.Failed()) {
        ComposePayment(sheet, out);
    }
    if (IsChecked(sheet.chkResponsibility)) {
        out.Put({kResponsibilityHeading});
        out.Put({kCopyrightBefore, sheet.txtMaker, kCopyrightAfter});
        for (std::string_view line : kResponsibilityLines) {
            out.Put({line});
        }
    } else {
        out.Put({kOwnResponsibilityHeading});
        // Put rather than PutWithCrLf: the closing cut line follows directly below this text.
        out.Put({Part(sheet.txtResponsibility, sheet.waiting.txtResponsibility)});
    }
    out.PutCutLine(CutLineKey::CutLine2);

    return out.TakeStatus();
}

// Builds both lines only to see whether they can be built. WriteReadMeBeside calls this before it
// creates its file. With both counts unusable, the first is reported.
std::optional<CutLineFailure> CheckCutLines(std::string_view cutLine1, std::string_view cutLine2) {
    // Row 1 uses CUTLINE1 before row 19 uses CUTLINE2.
    if (auto line = MakeCutLine(cutLine1, kCutLine1Unit); !line) {
        return CutLineFailure{CutLineKey::CutLine1, line.error()};
    }
    if (auto line = MakeCutLine(cutLine2, kCutLine2Unit); !line) {
        return CutLineFailure{CutLineKey::CutLine2, line.error()};
    }
    return std::nullopt;
}

namespace {

// Collects the lines into one text; never fails. A template that cannot be read adds
// nothing, as its area will show nothing.
class TextSink : public PieceSink {
public:
    explicit TextSink(std::string& text) : m_text(text) {}
    IoStatus PutText(std::string_view text) override {
        m_text.append(text);
        return IoStatus::Success();
    }
    ComposeStatus PutTemplate(const TemplateSource& source) override {
        if (auto text = source.Text()) {
            m_text.append(*text);
        }
        return ComposeStatus::Success();
    }
    IoStatus EndLine() override {
        m_text.append(kCrLf);
        return IoStatus::Success();
    }

private:
    // Belongs to the caller and must outlive the sink.
    std::string& m_text;
};

}  // namespace

Expected<std::string, CutLineFailure> ComposeReadMeText(const ReadMeSheet& sheet,
                                                        std::string_view cutLine1,
                                                        std::string_view cutLine2) {
    std::string text;
    TextSink sink(text);
    ComposeStatus status = ComposeReadMe(sheet, cutLine1, cutLine2, sink);
    // std::get throws on any other kind of failure, so this relies on each TextSink method
    // returning success.
    if (status.failed()) {
        // The sink cannot fail, so only a cut line can.
        return MakeUnexpected(std::get<CutLineFailure>(status.error()));
    }
    return text;
}

}  // namespace brevalo
