#pragma once
// The main window: the tabbed ReadMe sheet.

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "readme/ReadMeParse.h"
#include "readme/ReadMeSheet.h"
#include "readme/SheetFields.h"
#include "settings/UserDefaults.h"
#include "ui/common/TextArea.h"
#include "ui/main/FocusOrder.h"
#include "ui/main/SheetSnapshot.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace brevalo::ui {

class CheckBox;
class DraftKeeper;
class FixedOuterSize;
class PreviewWindow;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // today: the local date for txtLastUpdate (tests pass a fixed one).
    Form1(ProgramFolder folder, UserPrompts& prompts, std::function<LocalDate()> today,
          QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: the defaults dialog first when there is no settings file, then the reset,
    // then the window is shown.
    void Startup();

    void ResetSheet();
    // The sheet as Save takes it: a template area that was never shown, read or changed
    // hands over its source (ReadMeSheet::waiting), the file as the reset checked it,
    // instead of its text; nothing is read.
    ReadMeSheet TakeSheetForSave() const;
    // The same for Save itself, which stops on a file that is no longer the one the reset
    // checked and tells it on its own; that area is then empty.
    Expected<ReadMeSheet, IoError> TakeSheetToSave() const;
    // The same in a moment's copy of the widgets' texts: SheetOf(TakeSnapshot()) is
    // TakeSheetForSave(), with the conversions left for another thread.
    SheetSnapshot TakeSnapshot() const;
    // The inverse of taking the sheet: the texts, then the choices, then the boxes, each choice and
    // box running its rule when it changes, as a user's change would. Only the software-type rule
    // touches a text (txtMoney), so that text ends as the rule left it when the type changes. The
    // multi-line texts wait in their areas until first needed. With the fields of an opened file, a
    // template area that still waits keeps its template unless the file holds the field, and a text
    // the file's fields leave in the file's text is shared from there (the sheet's own value of it
    // is not used).
    void PutSheet(const ReadMeSheet& sheet, const ReadMeFields* opened = nullptr);

    // Pages 2 to 5 are built after the first frame, in the first idle moment, or before
    // anything reaches their controls (every command and accessor here, the first key or
    // click in the window), whichever comes first. What the start-up's reset put into them
    // is put then, as the reset would have put it. Builds once; nothing after that.
    void EnsurePagesBuilt();
    bool pagesBuilt() const { return m_pagesBuilt; }

    // The commands, as the buttons and the menu entry run them.
    void NewSheet();
    void Save();
    void OpenDefaults();
    // 開く: a saved ReadMe from the open dialog in place of the sheet.
    void OpenSaved();
    // Opens the ReadMe at path in place of the sheet, after a question when the sheet holds
    // typed text. Files dropped on the window and the command line's file come here.
    void OpenReadMe(const std::string& path);

    // 元に戻す: the sheet that 新規作成, 開く or the defaults dialog replaced comes back;
    // やり直し puts back the one it replaced. Each is enabled only while it has a sheet.
    void Undo();
    void Redo();
    // プレビュー: the window beside this one with what 保存 would write now.
    void ShowPreview();
    PreviewWindow* preview() const { return m_preview; }
    // The draft of this copy of the program; nothing when the folder is unknown.
    DraftKeeper* drafts() const { return m_drafts; }
    // At start-up: offers the newest draft with unsaved work and tells of unreadable ones.
    void OfferDraft();

    // What a tab selection does: ShowPage, then SetTabOrder with the selected position.
    void SelectTab();
    void SetTabOrder(int page);

    // The outer size the reset gives the window, in pixels, frame included.
    static QSize DesignOuterSize();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildPage1(QWidget* panel);
    void BuildPage2(QWidget* panel);
    void BuildPage3(QWidget* panel);
    void BuildPage4(QWidget* panel);
    void BuildPage5(QWidget* panel);
    // The controls of pages 2 to 5, wired as page 1's are at construction.
    void BuildPages();
    // Each box's rule of the page (1 to 5), and the software type's.
    void ConnectRules(int page);
    void ConnectSoftTypeRule();
    void BindKeys();
    void ApplyFocusOrder(const FocusOrder& order);

    // Where a template area still waits, its field is left empty with Templates::Left, and
    // otherwise taken whole (the template decoded).
    enum class Templates { Taken, Left };
    void TakeFields(ReadMeSheet& sheet, Templates templates = Templates::Taken) const;
    Expected<ReadMeSheet, IoError> TakeSheetWithSources(bool checked) const;
    // Save could not read the template at path: the area that waited with it is empty.
    void ForgetTemplate(const std::string& path);
    std::function<void(const IoError&)> TemplateReadFailureTeller();
    // Which fields a put reaches: all, or those of page 1 while the other pages are not
    // built, or those of the other pages as they are built.
    enum class Reach { All, FirstPage, OtherPages };
    static bool Reaches(Reach reach, int page) {
        return reach == Reach::All || (page == 1) == (reach == Reach::FirstPage);
    }
    void PutFields(const ReadMeSheet& sheet, const ReadMeFields* opened, Reach reach);
    void PutChoicesAndChecks(const ReadMeSheet& sheet, Reach reach);
    void ApplyUserDefaults();
    void PutDefaultsInto(QWidget* root, const LoadedDefaults& loaded);
    // The held reset put into pages 2 to 5 just built, then the sheet kept again.
    void ResumeReset();
    // The accessors that are const build the pages all the same: that changes no value.
    const Form1& Built() const;
    void AcceptDroppedFiles();
    void AcceptDroppedFilesIn(QWidget* root);
    void ForgetTyping();
    bool TypedSinceLastPut() const;
    std::vector<int> Choices() const;
    // The sheet as it stands is the one last reset, opened or saved.
    void KeepSheet();
    // False when the sheet differs from the one last kept and the user declines to replace it.
    bool MayReplaceSheet();
    void OpenFile(const std::string& path);
    void ApplyOuterSize();
    void CentreOnScreen();

    void SoftTypeRule();

    // Drafts, the undo of a reset and the preview (Form1Draft.cpp).
    void BuildHistoryEntries();
    void KeepDrafts();
    void WatchChanges(QWidget* root);
    void SheetChanged();
    bool HoldsUnsavedWork() const;
    // A sheet kept for 元に戻す or やり直し: the other fields as the widgets hold them, and each
    // text area's content itself (its document; nothing is copied or converted).
    struct KeptSheet {
        SheetSnapshot fields;
        std::vector<TextArea::Content> areas;  // in the order of SheetAreas()
    };
    // PutSheet for everything but the text areas, which are left as they are.
    void PutSheetAroundAreas(const ReadMeSheet& sheet);
    enum class Areas { Copied, Left };
    SheetSnapshot TakeSnapshot(Areas areas) const;
    std::vector<TextArea*> SheetAreas() const;
    // Before the sheet is replaced: kept for 元に戻す, its text areas left empty. Before a
    // reset (ByReset), an area that shows just its template file's text stays on show for the
    // reset to keep when the file is the same (TextArea::takeContentForReset).
    enum class Replaced { ByOpening, ByReset };
    void KeepReplacedSheet(Replaced by);
    // The reset's templates are in: an area kept through it that got none is cleared.
    void EndReset();
    // Puts back a sheet taken with TakeSheetForSave, exactly: the type first, as 開く does;
    // then the areas' kept contents, when given, and hands back what the areas held.
    std::vector<TextArea::Content> RestoreSheet(const ReadMeSheet& sheet,
                                                std::vector<TextArea::Content> areas = {});
    // Puts back a kept sheet and hands back the one it replaces.
    KeptSheet ExchangeKeptSheet(KeptSheet kept);
    void UpdateHistoryEntries();

    ProgramFolder m_folder;
    UserPrompts& m_prompts;
    std::function<LocalDate()> m_today;
    std::string m_lastPath;  // the path the save dialog offers next, the last saved or opened
    std::string m_lastFile;  // the last file saved or opened successfully
    std::vector<int> m_keptChoices;  // the boxes and lists as last kept (KeepSheet)
    FocusOrder m_focusOrder;
    bool m_placed = false;  // centred once, when first shown
    // False while the defaults dialog closes: it has just told of the files it could not
    // read, and its reset would tell of them again.
    bool m_reportUnreadableDefaults = true;
    FixedOuterSize* m_outerSize = nullptr;

    bool m_pagesBuilt = false;
    // The start-up's reset as far as it reaches pages 2 to 5, put when they are built.
    struct HeldReset {
        ReadMeSheet sheet;
        std::optional<LoadedDefaults> defaults;
    };
    std::unique_ptr<HeldReset> m_heldReset;
    bool m_softTypeRuleHeld = false;  // the type changed while page 4 was not built
    QObject* m_buildTrigger = nullptr;
    QObject* m_undoKeys = nullptr;

    QTabBar* m_tabStrip = nullptr;
    QWidget* m_tabPane = nullptr;
    std::array<QWidget*, 5> m_frames{};
    QPushButton* m_cmdPNew = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdQuit = nullptr;
    QAction* m_mnSetting = nullptr;
    QAction* m_mnOpen = nullptr;
    QAction* m_mnUndo = nullptr;
    QAction* m_mnRedo = nullptr;
    QAction* m_mnPreview = nullptr;

    std::optional<KeptSheet> m_undoSheet;
    std::optional<KeptSheet> m_redoSheet;
    DraftKeeper* m_drafts = nullptr;
    PreviewWindow* m_preview = nullptr;
    bool m_choiceTouched = false;  // a box or a list changed by the user since the last put

    QLineEdit* m_txtSoftName = nullptr;
    QLineEdit* m_txtVersion = nullptr;
    QLineEdit* m_txtPublication = nullptr;
    QLineEdit* m_txtArcName = nullptr;
    QLineEdit* m_txtLastUpdate = nullptr;
    QLineEdit* m_txtMaker = nullptr;
    QLineEdit* m_txtDeve = nullptr;
    QLineEdit* m_txtConfirm = nullptr;
    QComboBox* m_cmbSoftType = nullptr;
    QComboBox* m_cmbReprinting = nullptr;
    QComboBox* m_cmbDistribute = nullptr;

    TextArea* m_txtInstall = nullptr;
    TextArea* m_txtUnInstall = nullptr;

    QLabel* m_lblMoney = nullptr;
    QLineEdit* m_txtMoney = nullptr;
};

// The local date from the system clock.
LocalDate TodayLocal();

}  // namespace brevalo::ui
