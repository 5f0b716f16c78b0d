#pragma once
// A plain-text area that can be given a template source (or sheet text) and fills itself
// with its text only when the text is needed: when the area is shown, takes the focus or
// input, is painted, is asked for its text through text(), or when assistive tools are active.
// Until then the file waits unread (the core reads it, see settings/TemplateSource), which keeps
// five large templates off the start-up.

#include <QAccessible>
#include <QEvent>
#include <QPlainTextEdit>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/Expected.h"
#include "common/IoError.h"
#include "readme/ReadMeSheet.h"
#include "settings/TemplateSource.h"

namespace brevalo::ui {

class TextArea : public QPlainTextEdit {
    Q_OBJECT
    using Bytes = std::shared_ptr<const std::string>;
    // What the waiting bytes are: a template read as CP932, a template read as UTF-8, or
    // sheet text.
    enum class Form { Cp932, Utf8Template, SheetText };
    // The text that waits or fills, beside the document.
    struct State {
        // A file to read, and whom to tell when it cannot be read.
        TemplateSource waiting;
        std::function<void(const IoError&)> onReadFailure;
        Bytes pending;                   // holds the bytes or text that wait
        std::string_view pendingText;    // those bytes or that text, inside pending
        Form pendingForm = Form::Cp932;  // of pending, and of source while it fills
        Bytes source;                    // holds a big template being filled in, piece by piece
        std::string_view sourceText;     // its bytes, inside source
        std::size_t filled = 0;          // its bytes up to here are in the document
        bool edited = false;
        // The template file the text was read from, while nothing else has changed it.
        TemplateSource filledFrom;
        // Kept on show through a reset (takeContentForReset) until the reset gives it a source.
        bool keptThroughReset = false;
    };

public:
    // What an area holds, taken out whole: its document (the text with its own undo steps
    // and modified flag) and whatever text still waits or fills. Moved, never copied, so a
    // big text changes hands for nothing.
    class Content {
    public:
        Content(Content&&) noexcept;
        Content& operator=(Content&&) noexcept;
        ~Content();

    private:
        friend class TextArea;
        Content(std::unique_ptr<QTextDocument> document, State state);
        std::unique_ptr<QTextDocument> m_document;
        State m_state;
        // Where the area showed its document: the caret (with its selection) and the view.
        QTextCursor m_caret;
        int m_shownFrom = 0;
        // Without a document: the text the area still shows while its change count is this
        // (the file's bytes in m_state make the same text again once it has changed).
        std::optional<std::uint64_t> m_stillShownAt;
    };

    // The area's text as it stands, taken without making any of it: the document's text and
    // the text that still waits behind it, shared with the area, not copied. sheetText() of
    // the area then is SheetText() of it, which may run on another thread, so a draft or the
    // preview never decodes a big waiting text on the window's thread.
    class TextParts {
    public:
        std::string SheetText() const;

    private:
        friend class TextArea;
        QString m_shown;          // the document's text
        Bytes m_owner;            // holds what waits, when anything does
        std::string_view m_rest;  // that, inside m_owner
        Form m_form = Form::Cp932;
        bool m_whole = false;  // m_rest is all of the text: nothing is in the document yet
    };

    explicit TextArea(QWidget* parent = nullptr);
    ~TextArea() override;

    // The area gives up what it holds and is left empty, as after clear(), with a fresh
    // document; a fill under way goes along and goes on once the content is put back.
    Content takeContent();
    // Puts back what takeContent gave, exactly as it was; what the area held goes.
    void putContent(Content content);
    // putContent that hands back what the area held, as takeContent would. A content the
    // area still shows unchanged stays as it is, and comes back as it went.
    Content exchangeContent(Content content);
    // takeContent before a reset, except for an area that holds exactly the text its template
    // file gave it (filled whole, nothing else changed since) while the file is still the one
    // read: that document stays on show, and the content holds the file's bytes, which make
    // the same text, for 元に戻す. A source of the same unchanged file given by the reset then
    // leaves the document as it is; endReset clears it if the reset gave it none.
    Content takeContentForReset();
    void endReset();
    bool keptThroughReset() const { return m_state.keptThroughReset; }

    // The area's text becomes the text of the template source (as DecodeTemplate reads
    // its file), exactly as setPlainText would make it, read from the file when the text is
    // first needed; a file that cannot be read then leaves the area empty and goes to
    // onReadFailure (at once when asked through a call, after the event when an event such
    // as showing the area needed the text). A visible area starts filling at once.
    void setPendingSource(TemplateSource source, std::function<void(const IoError&)> onReadFailure);
    // The area's text becomes this sheet text (UTF-8, "\r\n" or "\n" between lines), exactly
    // as setPlainText(MultiLineToQt(text)) would make it, filled in when first needed as a
    // template is; an empty text clears the area at once.
    void setPendingText(std::string text);
    // The same for sheet text that is a part of a bigger text the area shares (an opened
    // file's), kept alive by owner while it waits: no copy of it is made.
    void setPendingText(std::shared_ptr<const std::string> owner, std::string_view text);
    // Text waits: as a file not read yet, as bytes, or as the part of a big template not yet
    // filled in.
    bool hasPendingText() const {
        return m_state.waiting || m_state.pending != nullptr || m_state.source != nullptr;
    }
    // Text waits that came from a template (its file or its bytes), not from setPendingText.
    bool hasPendingTemplate() const {
        return m_state.waiting || ((m_state.pending != nullptr || m_state.source != nullptr) &&
                                   m_state.pendingForm != Form::SheetText);
    }
    // The source while the area's text is still its file as the reset checked it: never
    // shown, read or edited. What Save takes instead of the text.
    const TemplateSource* waitingSource() const {
        return m_state.waiting ? &m_state.waiting : nullptr;
    }
    // Gives up the waiting source, told of its failure elsewhere: the area is empty.
    void forgetSource();
    // The document was changed by anything but the area's own filling (typing, a paste,
    // setPlainText) since text was last given to it.
    bool edited() const { return m_state.edited; }
    // Puts all waiting template text into the widget now; nothing when none waits.
    void materialise();
    // The text the area holds, waiting template text included; the area stays as it is,
    // except that a waiting source is read now (and its failure told now).
    QString text();
    // The same with "\r\n" line breaks, as a sheet holds it.
    std::string sheetText();
    // The parts of that text, for an area whose source does not wait unread (waitingSource()
    // is none): nothing is read or decoded.
    TextParts textParts() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Shown or painted, the area fills itself: a big template in pieces between events,
    // the part in view first; a key, a click, the input method or assistive tools get the
    // whole text at once. setPlainText and clear replace waiting text, as they replace any
    // text; so does every other change made to the document while text waits. Code that
    // edits the document in part (insertPlainText, a QTextCursor) or reads it directly
    // calls materialise() first.

protected:
    // Only plain text is taken from a paste or a drop, and only when there is some: Qt's own
    // insert crashes on data without formats (an empty clipboard on X11).
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Assistive tools read the document directly, so the text must be there once they are on.
    class AccessibilityWatch : public QAccessible::ActivationObserver {
    public:
        explicit AccessibilityWatch(TextArea& area) : m_area(area) {}
        void accessibilityActiveChanged(bool active) override;

    private:
        TextArea& m_area;
    };

    enum class Report { Now, AfterTheEvent };
    static QString WidgetTextOf(Form form, std::string_view bytes);
    static QString PieceText(Form form, std::string_view piece);
    // Reads the source that waits, if one does, into the pending bytes (a UTF-8 template
    // straight into the document), and tells its failure.
    void ReadSource(Report report);
    void BeginFill(Report report = Report::Now);
    void Materialise(Report report);
    void FillMore();
    void Append(const QString& piece);
    void FinishFill();
    void Meet(QEvent::Type type);
    void DocumentChanged();
    // Shows next in place of the document, which is handed back, no longer the area's.
    std::unique_ptr<QTextDocument> ExchangeDocument(std::unique_ptr<QTextDocument> next);
    // Starts or goes on filling what waits, as setting it would.
    void Resume();
    // The content (a fresh document when it holds none) in place of what the area shows,
    // which is handed back.
    Content Exchange(Content next);
    std::unique_ptr<QTextDocument> FreshDocument() const;
    // Keeps the document kept through a reset when source is the file it was read from,
    // still unchanged.
    bool KeepsFillOf(const TemplateSource& source);

    State m_state;
    std::uint64_t m_changes = 0;  // every change of the document or of the text that waits
    bool m_filling = false;       // the document changes by our own fill
    AccessibilityWatch m_watch{*this};
};

}  // namespace brevalo::ui
