#include "readme/ReadMeLayout.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "readme/ReadMeWording.h"

namespace brevalo {

using namespace wording;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Hands lines to the sink and remembers the first failure; every later call is skipped.
// One buffer serves all composed lines, so big fields are copied once, into it.
class Composer {
public:
    Composer(LineSink& sink, std::string_view cutLine1, std::string_view cutLine2)
        : m_sink(sink), m_cutLine1(cutLine1), m_cutLine2(cutLine2) {}

    bool Failed() const { return m_failure.has_value(); }
    std::optional<ComposeFailure> TakeFailure() { return std::move(m_failure); }

    void Put(std::string_view line) {
        if (Failed()) {
            return;
        }
        if (IoStatus status = m_sink.Put(line); status.failed()) {
            m_failure = std::move(status).error();
        }
    }

    void Put(std::string_view a, std::string_view b) { PutJoined({a, b}); }
    void Put(std::string_view a, std::string_view b, std::string_view c) { PutJoined({a, b, c}); }

    void PutWithCrLf(std::string_view text) { PutJoined({text, kCrLf}); }

    // The parts joined into one line.
    void PutJoined(std::initializer_list<std::string_view> parts) {
        if (Failed()) {
            return;
        }
        m_buffer.clear();
        for (std::string_view part : parts) {
            m_buffer.append(part);
        }
        Put(std::string_view(m_buffer));
    }

    void PutCutLine(CutLineKey key) {
        if (Failed()) {
            return;
        }
        const bool first = key == CutLineKey::CutLine1;
        Expected<std::string, CutLineError> line =
            MakeCutLine(first ? m_cutLine1 : m_cutLine2, first ? kCutLine1Unit : kCutLine2Unit);
        if (!line) {
            m_failure = CutLineFailure{key, line.error()};
            return;
        }
        Put(*line);
    }

private:
    LineSink& m_sink;
    std::string_view m_cutLine1;
    std::string_view m_cutLine2;
    std::string m_buffer;
    std::optional<ComposeFailure> m_failure;
};

void ComposePayment(const ReadMeSheet& sheet, Composer& out) {
    out.Put(kPaymentHeading);
    out.Put(kMoneyHeading);
    out.Put(sheet.txtMoney);
    out.Put(std::string_view());
    if (IsChecked(sheet.chkVector)) {
        out.Put(kVectorHeading);
        out.PutJoined({kVectorOpen, sheet.txtVector, kVectorClose, kCrLf});
    }
    if (IsChecked(sheet.chkRemit)) {
        out.Put(kRemitHeading);
        out.PutWithCrLf(sheet.txtRemit);
    }
    if (IsChecked(sheet.chkLetter)) {
        out.Put(kLetterHeading);
        out.Put(kLetterNote);
        out.PutWithCrLf(sheet.txtLetter);
    }
}

}  // namespace

std::optional<ComposeFailure> ComposeReadMe(const ReadMeSheet& sheet, std::string_view cutLine1,
                                            std::string_view cutLine2, LineSink& sink) {
    Composer out(sink, cutLine1, cutLine2);

    out.PutCutLine(CutLineKey::CutLine1);
    out.Put(kSoftNameHeading, sheet.txtSoftName);
    out.Put(kVersionHeading, sheet.txtVersion);
    out.Put(kArcNameHeading, sheet.txtArcName);
    out.Put(kMakerHeading, sheet.txtMaker);
    out.Put(kDeveHeading, sheet.txtDeve);
    out.Put(kConfirmHeading, sheet.txtConfirm);
    out.Put(kSoftTypeHeading, sheet.cmbSoftType.text);
    out.Put(kPublicationHeading, sheet.txtPublication);
    out.Put(kLastUpdateHeading, sheet.txtLastUpdate);
    out.Put(kReprintingHeading, sheet.cmbReprinting.text);
    out.Put(kDistributeHeading, sheet.cmbDistribute.text);
    if (IsChecked(sheet.chkRuntime)) {
        out.Put(kRuntimeHeading, sheet.txtRuntime);
    }
    if (IsChecked(sheet.chkWWW)) {
        out.Put(kWWWHeading, sheet.txtWWW);
    }
    if (IsChecked(sheet.chkSupport)) {
        out.Put(kSupportHeading, sheet.txtSupport);
    }
    if (IsChecked(sheet.chkMail)) {
        out.Put(kMailHeading, sheet.txtMail);
    }
    out.PutCutLine(CutLineKey::CutLine1);
    out.Put(std::string_view());

    out.PutCutLine(CutLineKey::CutLine2);
    if (IsChecked(sheet.chkIntro)) {
        out.Put(kIntroHeading);
        out.PutWithCrLf(sheet.txtIntro);
    }
    out.Put(kInstallHeading);
    out.PutWithCrLf(sheet.txtInstall);
    out.Put(kUnInstallHeading);
    out.PutWithCrLf(sheet.txtUnInstall);
    if (AsksForMoney(sheet.cmbSoftType.index) && !out.Failed()) {
        ComposePayment(sheet, out);
    }
    if (IsChecked(sheet.chkResponsibility)) {
        out.Put(kResponsibilityHeading);
        out.Put(kCopyrightBefore, sheet.txtMaker, kCopyrightAfter);
        for (std::string_view line : kResponsibilityLines) {
            out.Put(line);
        }
    } else {
        out.Put(kOwnResponsibilityHeading);
        out.Put(sheet.txtResponsibility);
    }
    out.PutCutLine(CutLineKey::CutLine2);

    return out.TakeFailure();
}

namespace {

// Collects the lines into one text; never fails.
class TextSink : public LineSink {
public:
    explicit TextSink(std::string& text) : m_text(text) {}
    IoStatus Put(std::string_view line) override {
        m_text.append(line);
        m_text.append(kCrLf);
        return IoStatus::Success();
    }

private:
    std::string& m_text;
};

}  // namespace

Expected<std::string, CutLineFailure> ComposeReadMeText(const ReadMeSheet& sheet,
                                                        std::string_view cutLine1,
                                                        std::string_view cutLine2) {
    std::string text;
    TextSink sink(text);
    std::optional<ComposeFailure> failure = ComposeReadMe(sheet, cutLine1, cutLine2, sink);
    if (failure) {
        // The sink cannot fail, so only a cut line can.
        return MakeUnexpected(std::get<CutLineFailure>(*failure));
    }
    return text;
}

}  // namespace brevalo
