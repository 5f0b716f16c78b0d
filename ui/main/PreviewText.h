#pragma once
// The preview's text: a read-only view that paints only the lines in sight from one string
// and an index of its lines, so a ReadMe of tens of megabytes is put in place at once and
// never laid out as a whole. Keys and the wheel scroll it.

#include <QAbstractScrollArea>
#include <QString>

#include <string_view>
#include <vector>

namespace brevalo::ui {

// The position in the view's text of a file of these CP932 bytes (every line end one "\n") of
// each of these byte offsets (ascending), each the start of a character.
std::vector<qsizetype> ShownPositions(std::string_view bytes,
                                      const std::vector<std::size_t>& offsets);

class PreviewText : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Content {
        QString text;  // lines separated by "\n"
        std::vector<qsizetype> lineStarts;
        std::vector<qsizetype> marks;  // positions in text to show marked
        int widestColumns = 0;         // the widest line, half-width characters as 1
    };
    // Made on any thread.
    static Content MakeContent(QString text, std::vector<qsizetype> marks);

    explicit PreviewText(QWidget* parent = nullptr);
    void setContent(Content content);
    const QString& text() const { return m_content.text; }
    std::size_t markCount() const { return m_content.marks.size(); }
    int lineCount() const { return static_cast<int>(m_content.lineStarts.size()); }
    int firstLineShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateScrollBars();
    int VisibleLines() const;

    Content m_content;
};

// What the view shows for a file of these CP932 bytes, made in up to `pieces` parts side by
// side, with these byte offsets (ascending, each a character's start) marked.
PreviewText::Content ContentOfCp932(std::string_view bytes, unsigned pieces,
                                    const std::vector<std::size_t>& marks);

}  // namespace brevalo::ui
