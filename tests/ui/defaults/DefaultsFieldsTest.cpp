// The table of stored defaults against both windows: each field's control is there, of the
// kind the table says, and shows the stored value after the dialog opens and after the main
// window's reset; the dialog gives back what it shows.
#include "Form2Fixture.h"
#include "settings/DefaultsFields.h"
#include "ui/defaults/DefaultsWidgets.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using DefaultsFieldsTest = Form2Test;

// Every value differs from the blank sheet's and the dialog's design.
const char* const kIni =
    "[DEFAULT]\r\nMAKER=山田\r\nDEVE=Debian 12\r\nchkWWW=0\r\nWWW=http://w.example/\r\n"
    "chkSUPPORT=2\r\nSUPPORT=http://s.example/\r\nchkMAIL=0\r\nMAIL=m@example.jp\r\n"
    "chkRESPONS=0\r\nCUTLINE1=12\r\nCUTLINE2=34\r\n";

std::string TemplateText(TemplateFile file) {
    return "雛形 " + std::string(TemplateFileName(file)) + "\r\n二行目";
}

// The control shows the stored value of its field.
void ExpectShows(QWidget* control, const DefaultsField& field, const UserDefaults& stored) {
    ASSERT_NE(control, nullptr);
    switch (field.kind) {
        case DefaultsKind::Text:
            ASSERT_NE(qobject_cast<QLineEdit*>(control), nullptr);
            EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), ToQt(stored.*field.key().text));
            break;
        case DefaultsKind::Check:
            ASSERT_NE(qobject_cast<CheckBox*>(control), nullptr);
            EXPECT_EQ(qobject_cast<CheckBox*>(control)->state(), stored.*field.key().state);
            break;
        case DefaultsKind::Template:
            ASSERT_NE(qobject_cast<TextArea*>(control), nullptr);
            EXPECT_EQ(qobject_cast<TextArea*>(control)->text(),
                      MultiLineToQt(TemplateText(field.file())));
            break;
    }
}

TEST_F(DefaultsFieldsTest, BothWindowsShowEachStoredDefaultInTheControlTheTableNames) {
    WriteIni(kIni);
    for (TemplateFile file : kTemplateOrder) {
        WriteBytes(Template(file), Cp932(TemplateText(file)));
    }
    const UserDefaults stored = Load(m_folder).values;
    ASSERT_EQ(stored.maker, "山田");

    Form1 window(m_folder, m_prompts, [] { return LocalDate{2004, 11, 30}; });
    window.ResetSheet();
    window.EnsurePagesBuilt();  // what the reset held for them
    Open();
    for (const DefaultsField& field : kDefaultsFields) {
        SCOPED_TRACE(std::string(field.dialogControl));
        ExpectShows(DefaultsControl(m_dialog.get(), DefaultsWindow::Dialog, field), field, stored);
        if (!field.mainControl.empty()) {
            ExpectShows(DefaultsControl(&window, DefaultsWindow::Main, field), field, stored);
        }
    }

    // Given back as shown: the keys as stored, the template areas left alone without text.
    ShownDefaults shown =
        TakeDefaults(FindDefaultsControls(m_dialog.get(), DefaultsWindow::Dialog));
    for (const SettingKey& key : kSettingKeys) {
        EXPECT_EQ(SettingText(shown.values, key), SettingText(stored, key)) << key.name;
    }
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        EXPECT_TRUE(shown.templateUntouched[i]) << i;
        EXPECT_EQ(shown.values.templates[i], std::string()) << i;
    }
    // Changed areas give their text.
    for (const DefaultsField& field : kDefaultsFields) {
        if (field.kind == DefaultsKind::Template) {
            Get<TextArea>(std::string(field.dialogControl).c_str())
                ->setPlainText(QString::fromStdString("新 " + std::string(field.dialogControl)));
        }
    }
    shown = TakeDefaults(FindDefaultsControls(m_dialog.get(), DefaultsWindow::Dialog));
    for (const DefaultsField& field : kDefaultsFields) {
        if (field.kind == DefaultsKind::Template) {
            EXPECT_FALSE(shown.templateUntouched[field.index]);
            EXPECT_EQ(shown.values.templates[field.index],
                      "新 " + std::string(field.dialogControl));
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
