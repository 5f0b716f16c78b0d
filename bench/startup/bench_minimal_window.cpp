// The yardstick for bench_startup: the least a Qt Widgets program with a tab strip does
// before its window is shown, built with the same compiler settings as brevalo.
#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget(tabs), QStringLiteral("必須項目"));
    window.setCentralWidget(tabs);
    window.setWindowTitle(QStringLiteral("bench_minimal_window"));
    window.resize(543, 427);
    window.show();
    return QApplication::exec();
}
