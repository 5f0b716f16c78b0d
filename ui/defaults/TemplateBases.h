#pragma once
// What OK writes for an edited big template without encoding its whole text: the bytes of
// the file the area was filled from, checked on a worker thread as the area starts filling
// (TemplateLines: the file's own bytes, or what its text is written as), and the span of the
// document changed since the area held that file's text
// whole. At OK only the lines of that span are taken from the document and encoded, and their
// bytes replace the old lines' in the file's.

#include <QObject>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "settings/TemplateFile.h"
#include "settings/TemplateLines.h"

class QTextDocument;

namespace brevalo::ui {

class TextArea;

class TemplateBases : public QObject {
    Q_OBJECT
public:
    // areas and the files they are filled from (as checked), by kTemplateOrder.
    TemplateBases(std::array<TextArea*, 5> areas,
                  std::array<std::optional<TemplateHandle>, 5> files, QObject* parent);
    // Waits for the workers.
    ~TemplateBases() override;

    // Area i's edits are counted from its file's bytes, which are ready or being checked,
    // and span few enough units that OK makes its bytes quickly.
    bool Splices(std::size_t i) const;
    // Told on the dialog's thread when area i's file turned out to have no bytes to splice
    // into, so that what waited on Splices(i) can go another way.
    void SetOnUnfit(std::function<void(std::size_t)> onUnfit) { m_onUnfit = std::move(onUnfit); }

    struct Spliced {
        std::string bytes;        // EncodeTemplateUtf16's for the area's text, nothing unmappable
        bool sameAsFile = false;  // the edited lines came back to the file's
    };
    // Area i's bytes, made so (waiting for its file's check under way); nothing when they
    // cannot be made so for sure, and then the caller encodes the text. Handed over: the
    // file's bytes go with them, until GiveBack.
    std::optional<Spliced> TakeSpliced(std::size_t i);
    // The bytes TakeSpliced gave for area i, unused (the OK did not close the dialog): the
    // file's bytes again, so that the next OK splices as the first did.
    void GiveBack(std::size_t i, std::string bytes);

private:
    enum class Span { None, Edited, Lost };
    enum Check : int { kChecking, kFit, kUnfit };
    struct Area {
        TextArea* area = nullptr;
        QTextDocument* document = nullptr;
        std::optional<TemplateHandle> file;
        std::thread worker;
        std::atomic<int> check{kChecking};
        std::optional<TemplateLines> lines;  // the worker's until joined
        Span span = Span::None;
        // A change seen before the area counted it as its user's (then it is the first
        // edit) or as its own filling.
        bool candidate = false;
        bool candidateFromWhole = false;
        int candidateAt = 0;
        int candidateAdded = 0;
        int candidateRemoved = 0;
        // The changed span in the document as it is now, and its length against the file's
        // text.
        qsizetype from = 0;
        qsizetype to = 0;
        qsizetype growth = 0;
    };

    void ContentsChange(Area& a, int at, int removed, int added);
    void TextChanged(Area& a);
    void StartCheck(Area& a);
    void Join(Area& a);

    std::array<Area, 5> m_areas;
    std::function<void(std::size_t)> m_onUnfit;
    std::atomic<bool> m_stop{false};
};

}  // namespace brevalo::ui
