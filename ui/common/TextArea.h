#pragma once
// A plain-text area that can be given a template file (or its bytes) and reads and fills
// itself with its text only when the text is needed: when the area is shown, takes the focus or
// input, is painted, is asked for its text through text(), or when assistive tools are active.
// Until then the file waits unread and the bytes undecoded, which keeps five large templates off
// the start-up.

#include <QAccessible>
#include <QEvent>
#include <QPlainTextEdit>

#include <functional>
#include <optional>
#include <string>

#include "common/Expected.h"
#include "common/IoError.h"
#include "readme/ReadMeSheet.h"
#include "settings/TemplateFile.h"

namespace brevalo::ui {

class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);
    ~TextArea() override;

    // The area's text becomes the text of these template bytes (as DecodeTemplate reads
    // them), exactly as setPlainText would make it. A visible area starts filling at once.
    void setPendingTemplate(std::string bytes);
    // The same for the bytes the template file holds when the text is first needed (or Save
    // takes them); a file that cannot be read then leaves the area empty and goes to
    // onReadFailure (at once when asked through a call, after the event when an event such
    // as showing the area needed the text).
    void setPendingTemplate(TemplateHandle file, std::function<void(const IoError&)> onReadFailure);
    // The area's text becomes this sheet text (UTF-8, "\r\n" or "\n" between lines), exactly
    // as setPlainText(MultiLineToQt(text)) would make it, filled in when first needed as a
    // template is; an empty text clears the area at once.
    void setPendingText(std::string text);
    // Text waits: as a file not read yet, as bytes, or as the part of a big template not yet
    // filled in.
    bool hasPendingText() const {
        return m_file.has_value() || m_pending != nullptr || m_source != nullptr;
    }
    // Text waits that came from a template (its file or its bytes), not from setPendingText.
    bool hasPendingTemplate() const {
        return m_file.has_value() ||
               ((m_pending != nullptr || m_source != nullptr) && m_pendingForm != Form::SheetText);
    }
    // The CP932 template bytes that wait untouched (the file is read now if it waits), or
    // nothing: what Save takes instead of the text. A UTF-8 template gives its text instead.
    TemplateBytes pendingBytes() const;
    // The same for Save, which must not go on without the text: a file that waited and
    // cannot be read now (gone, changed since the reset, unreadable) gives why, told to no
    // one else; the area is then empty.
    Expected<TemplateBytes, IoError> pendingBytesOrFailure() const;
    // Puts all waiting template text into the widget now; nothing when none waits.
    void materialise();
    // The text the area holds, waiting template text included; the area stays as it is.
    QString text() const;
    // The same with "\r\n" line breaks, as a sheet holds it.
    std::string sheetText() const;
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

    enum class Report { Now, AfterTheEvent, ToCaller };
    // What the waiting bytes are: a template read as CP932, a template read as UTF-8, or
    // sheet text.
    enum class Form { Cp932, Utf8Template, SheetText };
    QString WidgetTextOf(std::string_view bytes) const;
    QString PieceText(std::string_view piece) const;
    // Reads the file that waits, if one does, into m_pending; gives the failure it told (or,
    // with ToCaller, did not tell).
    std::optional<IoError> ReadFile(Report report) const;
    void BeginFill();
    void FillMore();
    void Append(const QString& piece);
    void FinishFill();
    void Meet(QEvent::Type type);
    void DocumentChanged();

    // A file to read, and whom to tell when it cannot be read.
    mutable std::optional<TemplateHandle> m_file;
    std::function<void(const IoError&)> m_onReadFailure;
    mutable TemplateBytes m_pending;
    mutable Form m_pendingForm = Form::Cp932;  // of m_pending, and of m_source while it fills
    TemplateBytes m_source;                    // a big template being filled in, piece by piece
    std::size_t m_filled = 0;                  // its bytes up to here are in the document
    bool m_filling = false;                    // the document changes by our own fill
    AccessibilityWatch m_watch{*this};
};

}  // namespace brevalo::ui
