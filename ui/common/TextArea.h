#pragma once
// A plain-text area that can be given a template source (or sheet text) and fills itself
// with its text only when the text is needed: when the area is shown, takes the focus or
// input, is painted, is asked for its text through text(), or when assistive tools are active.
// Until then the file waits unread (the core reads it, see settings/TemplateSource), which keeps
// five large templates off the start-up.

#include <QAccessible>
#include <QEvent>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/Expected.h"
#include "common/IoError.h"
#include "readme/ReadMeSheet.h"
#include "settings/TemplateSource.h"

namespace brevalo::ui {

class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);
    ~TextArea() override;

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
    bool hasPendingText() const { return m_waiting || m_pending != nullptr || m_source != nullptr; }
    // Text waits that came from a template (its file or its bytes), not from setPendingText.
    bool hasPendingTemplate() const {
        return m_waiting ||
               ((m_pending != nullptr || m_source != nullptr) && m_pendingForm != Form::SheetText);
    }
    // The source while the area's text is still its file as the reset checked it: never
    // shown, read or edited. What Save takes instead of the text.
    const TemplateSource* waitingSource() const { return m_waiting ? &m_waiting : nullptr; }
    // Gives up the waiting source, told of its failure elsewhere: the area is empty.
    void forgetSource();
    // The document was changed by anything but the area's own filling (typing, a paste,
    // setPlainText) since text was last given to it.
    bool edited() const { return m_edited; }
    // Puts all waiting template text into the widget now; nothing when none waits.
    void materialise();
    // The text the area holds, waiting template text included; the area stays as it is,
    // except that a waiting source is read now (and its failure told now).
    QString text();
    // The same with "\r\n" line breaks, as a sheet holds it.
    std::string sheetText();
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
    using Bytes = std::shared_ptr<const std::string>;
    // What the waiting bytes are: a template read as CP932, a template read as UTF-8, or
    // sheet text.
    enum class Form { Cp932, Utf8Template, SheetText };
    QString WidgetTextOf(std::string_view bytes) const;
    QString PieceText(std::string_view piece) const;
    // Reads the source that waits, if one does, into m_pending (a UTF-8 template straight
    // into the document), and tells its failure.
    void ReadSource(Report report);
    void BeginFill(Report report = Report::Now);
    void Materialise(Report report);
    void FillMore();
    void Append(const QString& piece);
    void FinishFill();
    void Meet(QEvent::Type type);
    void DocumentChanged();

    // A file to read, and whom to tell when it cannot be read.
    TemplateSource m_waiting;
    std::function<void(const IoError&)> m_onReadFailure;
    Bytes m_pending;                   // holds the bytes or text that wait
    std::string_view m_pendingText;    // those bytes or that text, inside m_pending
    Form m_pendingForm = Form::Cp932;  // of m_pending, and of m_source while it fills
    Bytes m_source;                    // holds a big template being filled in, piece by piece
    std::string_view m_sourceText;     // its bytes, inside m_source
    std::size_t m_filled = 0;          // its bytes up to here are in the document
    bool m_filling = false;            // the document changes by our own fill
    bool m_edited = false;
    AccessibilityWatch m_watch{*this};
};

}  // namespace brevalo::ui
