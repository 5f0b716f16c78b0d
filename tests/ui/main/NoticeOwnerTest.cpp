// Notices about unreadable defaults come once their owner window is on screen, at the
// start-up's reset and in the defaults dialog alike.
#include <QTimer>

#include <filesystem>

#include "Form1Fixture.h"
#include "ui/defaults/Form2.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Records, for each notice, whether its owner was on screen when it was told.
class OwnerWatchingPrompts : public ScriptedPrompts {
public:
    void Tell(const Notice& notice) override {
        ownerShown.push_back(owner != nullptr && owner->isVisible());
        ScriptedPrompts::Tell(notice);
    }
    QWidget* owner = nullptr;
    std::vector<bool> ownerShown;
};

TEST_F(Form1Test, NoticesOfUnreadableDefaultsComeWithTheirWindowOnScreen) {
    WriteIniLines({"MAKER=x"});
    std::filesystem::create_directory(TemplatePath(folder, TemplateFile::Responsibility));
    OwnerWatchingPrompts watching;
    watching.AllowNotices();

    Form1 main(folder, watching, [] { return kToday; });
    watching.owner = &main;
    main.Startup();
    EXPECT_EQ(watching.ownerShown, std::vector<bool>{true}) << "the start-up's reset";

    watching.ownerShown.clear();
    Form2 dialog(
        folder, watching, [] {}, &main);
    watching.owner = &dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE(watching.ownerShown.size(), 1u);
    EXPECT_TRUE(watching.ownerShown[0]) << "the dialog's";
}

}  // namespace
}  // namespace brevalo::ui
