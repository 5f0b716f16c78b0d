#pragma once
// A one-line box holds one line, as a one-line box in any desktop toolkit does: a line break
// typed, pasted, dropped or put in from code becomes a space. A box with a length limit is
// never cut silently: what would make its text too long is refused, and when the user put in
// several characters at once (a paste, a drop, the input method) they are told.

#include <QFont>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace brevalo::ui {

// Every box of the factory. Its text is placed by its ink, centred in the box inside the
// frame (LineFieldRoom.h); where the ink is taller than that, the font gets smaller a pixel
// at a time, as a caption's does, so the design's boxes keep their places and sizes.
class LineField : public QLineEdit {
    Q_OBJECT

public:
    explicit LineField(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FitText();

    bool m_fitting = false;
    bool m_overFrame = false;         // the text's clip reaches over the frame
    std::optional<QFont> m_unfitted;  // the font before it was made smaller
};

// Every box of the factory is one-line (MakeTextBox).
void MakeOneLine(QLineEdit* box);

// At most `limit` characters. tooLong runs once the refused change is over, from the event
// loop, so a message never opens in the middle of the box's own editing.
void LimitLength(QLineEdit* box, int limit, std::function<void()> tooLong);

}  // namespace brevalo::ui
