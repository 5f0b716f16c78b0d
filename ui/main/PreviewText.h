#pragma once
// The preview's text: a read-only view over the composed CP932 bytes themselves and an index
// of their lines. It decodes only the lines in sight when it paints, so a ReadMe of tens of
// megabytes is put in place at once, never decoded or laid out as a whole. Keys and the
// wheel scroll it.

#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace brevalo::ui {

class PreviewText : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Content {
        std::string bytes;                    // CP932, as Save writes them
        std::vector<std::size_t> lineStarts;  // offset in bytes of each line
        std::vector<std::size_t> marks;       // offsets of the "?" to show marked
        int widestColumns = 0;                // the widest line, half-width characters as 1
    };
    // Made on any thread, the line ends found on up to `threads` side by side: the bytes are
    // kept, not copied. A line ends at CR LF, LF or CR; marks are ascending offsets of
    // characters' first bytes.
    static Content MakeContent(std::string bytes, std::vector<std::size_t> marks,
                               unsigned threads = 1);

    // One line as shown: its text and the positions in it of the marked characters.
    struct ShownLine {
        QString text;
        std::vector<qsizetype> marks;
    };
    static ShownLine LineOf(const Content& content, std::size_t line);

    explicit PreviewText(QWidget* parent = nullptr);
    void setContent(Content content);
    const Content& content() const { return m_content; }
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

}  // namespace brevalo::ui
