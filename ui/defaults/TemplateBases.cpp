#include "ui/defaults/TemplateBases.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <string_view>
#include <utility>

#include "ui/common/TextArea.h"

namespace brevalo::ui {

namespace {

// Room behind the file's bytes for what an edit adds: a paste of many lines still splices in
// place. Memory reserved and never written costs nothing.
constexpr std::size_t kRoom = 4u * 1024 * 1024;
// Past this many changed units, OK would rather take bytes prepared while the user paused.
constexpr qsizetype kSplicedUnits = 1 << 20;

}  // namespace

TemplateBases::TemplateBases(std::array<TextArea*, 5> areas,
                             std::array<std::optional<TemplateHandle>, 5> files, QObject* parent)
    : QObject(parent) {
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        Area& a = m_areas[i];
        a.area = areas[i];
        a.document = areas[i]->document();
        a.file = std::move(files[i]);
        if (!a.file) {
            a.check = kUnfit;
            continue;
        }
        // The document tells what changed before the area counts the change as an edit.
        connect(
            a.document, &QTextDocument::contentsChange, this,
            [this, &a](int at, int removed, int added) { ContentsChange(a, at, removed, added); });
        connect(a.area, &QPlainTextEdit::textChanged, this, [this, &a] { TextChanged(a); });
    }
}

TemplateBases::~TemplateBases() {
    m_stop = true;
    for (Area& a : m_areas) {
        Join(a);
    }
}

void TemplateBases::Join(Area& a) {
    if (a.worker.joinable()) {
        a.worker.join();
    }
}

void TemplateBases::StartCheck(Area& a) {
    // Read again from the file as checked, beside the area's own fill: a file changed since
    // is refused here as there.
    const auto i = static_cast<std::size_t>(&a - m_areas.data());
    a.worker = std::thread([this, &a, i] {
        auto bytes = a.file->ReadWhenNeeded();
        if (bytes && !m_stop) {
            a.lines = TemplateLines::OfFile(std::move(*bytes), kRoom);
        }
        a.check = a.lines ? kFit : kUnfit;
        if (!a.lines && !m_stop) {
            // Dropped with the dialog when it is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, i] {
                    if (m_onUnfit) {
                        m_onUnfit(i);
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

void TemplateBases::ContentsChange(Area& a, int at, int removed, int added) {
    if (!a.worker.joinable() && a.check == kChecking) {
        StartCheck(a);  // the area starts filling
    }
    if (a.span == Span::Edited) {
        if (!a.area->edited()) {
            a.span = Span::Lost;  // filled anew from something
            return;
        }
        // The union of the spans, the new one's end moved by what it added.
        a.from = std::min<qsizetype>(a.from, at);
        a.to = std::max<qsizetype>(a.to, at + removed) + added - removed;
        a.growth += added - removed;
        return;
    }
    if (a.span == Span::None && !a.area->edited()) {
        // The area's own filling, or the user's first edit: the area tells which once it has
        // counted the change. Nothing waits to be filled only when the text is the file's whole.
        a.candidate = true;
        a.candidateFromWhole = !a.area->hasPendingText();
        a.candidateAt = at;
        a.candidateRemoved = removed;
        a.candidateAdded = added;
    }
}

void TemplateBases::TextChanged(Area& a) {
    if (!std::exchange(a.candidate, false) || !a.area->edited()) {
        return;
    }
    if (!a.candidateFromWhole) {
        a.span = Span::Lost;
        return;
    }
    a.span = Span::Edited;
    a.from = a.candidateAt;
    a.to = static_cast<qsizetype>(a.candidateAt) + a.candidateAdded;
    a.growth = static_cast<qsizetype>(a.candidateAdded) - a.candidateRemoved;
}

bool TemplateBases::Splices(std::size_t i) const {
    const Area& a = m_areas[i];
    return a.span == Span::Edited && a.check != kUnfit &&
           (a.worker.joinable() || (a.lines && !a.lines->taken())) &&
           a.area->document() == a.document && a.to - a.from <= kSplicedUnits;
}

std::optional<TemplateBases::Spliced> TemplateBases::TakeSpliced(std::size_t i) {
    Area& a = m_areas[i];
    // The check started when the area began filling; its worker is joined by the first OK.
    if (a.span != Span::Edited || (!a.worker.joinable() && !a.lines) ||
        a.area->document() != a.document || a.area->hasPendingText()) {
        return std::nullopt;
    }
    Join(a);
    if (!a.lines) {
        return std::nullopt;
    }
    TemplateLines& lines = *a.lines;
    QTextDocument* const document = a.document;
    const qsizetype length = document->characterCount() - 1;
    // The document must be the file's text with the span changed; anything else is unsure.
    if (length != static_cast<qsizetype>(lines.units()) + a.growth) {
        return std::nullopt;
    }
    const qsizetype from = std::clamp<qsizetype>(a.from, 0, length);
    const qsizetype to = std::clamp<qsizetype>(a.to, from, length);
    const QTextBlock first = document->findBlock(static_cast<int>(from));
    const QTextBlock last = document->findBlock(static_cast<int>(to));
    // The lines after the span are the file's last lines, as many.
    const qsizetype after = document->blockCount() - 1 - last.blockNumber();
    const qsizetype fileLast = static_cast<qsizetype>(lines.lines()) - 1 - after;
    if (!first.isValid() || !last.isValid() || fileLast < first.blockNumber()) {
        return std::nullopt;
    }
    // The lines' plain text, as the area's text gives it.
    QString piece;
    for (QTextBlock block = first;; block = block.next()) {
        piece += block.text();
        if (block == last) {
            break;
        }
        piece += u'\n';
    }
    for (QChar& c : piece) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == 0xFDD0 || u == 0xFDD1) {
            // A CR would join the line end after it; frame marks are no typed text.
            return std::nullopt;
        }
        if (u == 0x00A0) {
            c = u' ';
        }
    }
    const QStringView units(piece);
    cp932::EncodeResult encoded = EncodeTemplateUtf16(
        std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())));
    if (!encoded.unmappable.empty()) {
        return std::nullopt;  // the question lists them in the whole text's order
    }
    const std::optional<bool> same =
        lines.Splice(static_cast<std::size_t>(first.blockNumber()),
                     static_cast<std::size_t>(fileLast), encoded.bytes);
    if (!same) {
        return std::nullopt;
    }
    // The lines stay, spliced, until the bytes come back from an OK that did not close.
    return Spliced{lines.TakeBytes(), *same};
}

void TemplateBases::GiveBack(std::size_t i, std::string bytes) {
    Area& a = m_areas[i];
    if (a.lines && !a.lines->GiveBack(std::move(bytes))) {
        a.lines.reset();  // not the bytes taken: no base to splice into any more
    }
}

}  // namespace brevalo::ui
