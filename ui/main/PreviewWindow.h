#pragma once
// The preview: a read-only window beside the main window showing exactly what 保存 would
// write now, decoded back from CP932, in a Japanese monospace font, with the places CP932
// cannot hold marked and the facts readers expect that the sheet leaves empty. It follows
// the sheet after a short pause, composing in the background.

#include <QWidget>

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "readme/ReadMeSheet.h"
#include "ui/main/SheetSnapshot.h"

class QLabel;

namespace brevalo::ui {

class PreviewText;

// Where a window of that outer size goes beside the owner's frame: on its right, else on its
// left, else on the side with more room, always on the available part of the screen.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& available);

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 300;

    // take: the sheet as Save takes it; cutLines: the two stored counts as Save reads them.
    PreviewWindow(std::function<SheetSnapshot()> take,
                  std::function<std::pair<std::string, std::string>()> cutLines, QWidget* owner);
    ~PreviewWindow() override;

    // The sheet changed: composed again after the pause, while the window is open.
    void Changed();
    // Composes now and waits for it (the first showing, and tests).
    void Refresh();
    // True while a composition runs or waits.
    bool Busy() const { return m_composing || m_timer.isActive(); }
    // Places the window beside the owner and shows it, composed afresh.
    void ShowBeside(const QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Result;
    void Start();
    void Show(std::unique_ptr<Result> result);
    void Join();

    std::function<SheetSnapshot()> m_take;
    std::function<std::pair<std::string, std::string>()> m_cutLines;
    QTimer m_timer;
    std::thread m_worker;
    std::unique_ptr<Result> m_done;  // set by the worker, taken after joining it
    bool m_composing = false;
    bool m_again = false;
    PreviewText* m_text = nullptr;
    QLabel* m_hints = nullptr;
};

}  // namespace brevalo::ui
