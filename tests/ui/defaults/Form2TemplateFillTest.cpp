// The dialog's template areas: checked as the dialog opens, read and filled when their page is
// first shown, and their files left alone by OK unless the user changed the text.
#include <chrono>

#include "Form2Fixture.h"
#include "settings/DefaultsFields.h"
#include "ui/defaults/DefaultsMessages.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

struct AreaCase {
    TemplateFile file;
    const char* name;
    int tab;  // 0-based
    const char* text;
};

const AreaCase kCases[] = {
    {TemplateFile::Install, "txtInstall", 1, "解凍して\r\n実行します"},
    {TemplateFile::UnInstall, "txtUnInstall", 2, "フォルダごと\r\n削除"},
    {TemplateFile::Responsibility, "txtResponsibility", 3, "無保証です"},
    {TemplateFile::Remit, "txtlblMoney1", 4, "〇〇銀行\r\n普通 1234567"},
    {TemplateFile::Letter, "txtlblMoney2", 4, "住所\r\n氏名"},
};

// A file written anew has the time of writing, not this one.
const fs::file_time_type kLongAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);

class DialogTemplateFillTest : public Form2Test {
protected:
    void WriteAll() {
        WriteIni("[DEFAULT]\r\nMAKER=x\r\n");
        for (const AreaCase& c : kCases) {
            WriteBytes(Template(c.file), Cp932(c.text));
        }
    }
    TextArea* AreaOf(const char* name) const { return Get<TextArea>(name); }
    void ClickTab(int index) {
        QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
};

TEST_F(DialogTemplateFillTest, AreasWaitUnreadUntilTheirPageIsShown) {
    WriteAll();
    Open();
    for (const AreaCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(AreaOf(c.name)->document()->isEmpty());
        EXPECT_TRUE(AreaOf(c.name)->hasPendingText());
    }
    for (const AreaCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ClickTab(c.tab);
        ASSERT_TRUE(AreaOf(c.name)->isVisible());
        EXPECT_FALSE(AreaOf(c.name)->hasPendingText());
        EXPECT_EQ(AreaOf(c.name)->toPlainText(), MultiLineToQt(c.text));
    }
}

TEST_F(DialogTemplateFillTest, ABigTemplateShowsItsTopFirstAndAKeyLandsOnTheWholeText) {
    WriteIni("[DEFAULT]\r\nMAKER=x\r\n");
    std::string text;
    for (int line = 0; text.size() < 3u * 1024 * 1024; ++line) {
        text += "インストール手順の行 " + std::to_string(line) + "\r\n";
    }
    WriteBytes(Template(TemplateFile::Install), Cp932(text));
    Open();
    TextArea* area = AreaOf("txtInstall");
    ClickTab(1);
    // The top is in the widget; the rest follows between events.
    EXPECT_FALSE(area->document()->isEmpty());
    EXPECT_TRUE(area->hasPendingText());
    EXPECT_LT(area->document()->characterCount(), MultiLineToQt(text).size());

    area->setFocus();
    QTest::keyClick(area, Qt::Key_X);
    EXPECT_FALSE(area->hasPendingText());
    EXPECT_EQ(area->toPlainText(), QStringLiteral("x") + MultiLineToQt(text));
}

TEST_F(DialogTemplateFillTest, OkRewritesOnlyTheTemplatesWhoseTextTheUserChanged) {
    enum class Act { Nothing, ShowPage, TypeAndUndo, Type };
    const struct {
        const char* what;
        Act act;
        bool rewritten;
    } cases[] = {
        {"left alone", Act::Nothing, false},
        {"shown only", Act::ShowPage, false},
        {"typed into and undone", Act::TypeAndUndo, false},
        {"typed into", Act::Type, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll();
        // Read back: the file system keeps the time at its own resolution.
        std::vector<fs::file_time_type> stamped;
        for (const AreaCase& a : kCases) {
            fs::last_write_time(Template(a.file), kLongAgo);
            stamped.push_back(fs::last_write_time(Template(a.file)));
        }
        Open();
        TextArea* area = AreaOf("txtUnInstall");
        if (c.act != Act::Nothing) {
            ClickTab(2);
        }
        if (c.act == Act::TypeAndUndo || c.act == Act::Type) {
            area->setFocus();
            QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(area, QStringLiteral("!"));
        }
        if (c.act == Act::TypeAndUndo) {
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(area->toPlainText(), MultiLineToQt(kCases[1].text));
        }
        Click("cmdOK");
        ASSERT_FALSE(m_dialog->isVisible());
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            const bool changed = c.rewritten && kCases[i].file == TemplateFile::UnInstall;
            SCOPED_TRACE(kCases[i].name);
            EXPECT_EQ(fs::last_write_time(Template(kCases[i].file)) == stamped[i], !changed);
            EXPECT_EQ(ReadBytes(Template(kCases[i].file)),
                      Cp932(std::string(kCases[i].text) + (changed ? "!" : "")));
        }
    }
}

// Read only when its page is shown, a template changed since the dialog opened is the
// failure the main window tells, and OK leaves the file as the other program made it.
TEST_F(DialogTemplateFillTest, ATemplateChangedBeforeItsPageIsShownIsToldAndLeftAlone) {
    WriteAll();
    m_prompts.AllowNotices();
    Open();
    ASSERT_TRUE(m_prompts.notices.empty());
    const std::string theirs = Cp932("別のプログラムが書いた手順");
    WriteBytes(Template(TemplateFile::UnInstall), theirs);

    ClickTab(2);
    QTest::qWait(0);
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find(Template(TemplateFile::UnInstall).string()),
              std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_EQ(Area("txtUnInstall"), QString());

    Click("cmdOK");
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(ReadBytes(Template(TemplateFile::UnInstall)), theirs);
}

}  // namespace
}  // namespace brevalo::ui
