#pragma once
// The user's defaults as one value: the eleven settings of the settings file and the five
// template texts, with the one table of the key names. Load reads them with what could not
// be read; Store writes what changed as one transaction.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/Cp932.h"
#include "common/CheckState.h"
#include "common/IoStatus.h"
#include "fileutil/ProgramDir.h"
#include "settings/TemplateFile.h"

namespace brevalo {

// A check state as stored, or nothing where the stored text names none (the box then keeps
// its own state).
using StoredCheckState = std::optional<CheckState>;

struct UserDefaults {
    std::string maker;
    std::string deve;
    StoredCheckState chkWWW;
    std::string www;
    StoredCheckState chkSupport;
    std::string support;
    StoredCheckState chkMail;
    std::string mail;
    StoredCheckState chkResponsibility;
    std::string cutLine1;
    std::string cutLine2;
    // In kTemplateOrder; UTF-8 with "\r\n" line ends.
    std::array<std::string, 5> templates;

    std::string& Template(TemplateFile file) { return templates[static_cast<std::size_t>(file)]; }
    const std::string& Template(TemplateFile file) const {
        return templates[static_cast<std::size_t>(file)];
    }
    bool operator==(const UserDefaults&) const = default;
};

// One key of the settings file and the member that holds it: a text or a check state.
struct SettingKey {
    std::string_view name;
    std::string UserDefaults::*text = nullptr;
    StoredCheckState UserDefaults::*state = nullptr;
};

// Every key, in the order of the file.
inline constexpr std::array<SettingKey, 11> kSettingKeys = {{
    {"MAKER", &UserDefaults::maker, nullptr},
    {"DEVE", &UserDefaults::deve, nullptr},
    {"chkWWW", nullptr, &UserDefaults::chkWWW},
    {"WWW", &UserDefaults::www, nullptr},
    {"chkSUPPORT", nullptr, &UserDefaults::chkSupport},
    {"SUPPORT", &UserDefaults::support, nullptr},
    {"chkMAIL", nullptr, &UserDefaults::chkMail},
    {"MAIL", &UserDefaults::mail, nullptr},
    {"chkRESPONS", nullptr, &UserDefaults::chkResponsibility},
    {"CUTLINE1", &UserDefaults::cutLine1, nullptr},
    {"CUTLINE2", &UserDefaults::cutLine2, nullptr},
}};

// The value of a key as the file holds it: the text, or a state as "0", "1" or "2" (empty
// without one).
std::string SettingText(const UserDefaults& values, const SettingKey& key);

// How one file was read.
struct FileRead {
    enum class State { NotRead, Missing, Read, Failed };
    State state = State::NotRead;
    IoError error;  // with Failed
};

// What Load gives of the templates: their text; only whether each can be read (Checked:
// a template that TemplateHandle::Check lets through counts as Read, and the caller reads
// it through its TemplateHandle when it needs the bytes); or nothing.
enum class TemplateForm { Text, Checked, None };

struct LoadedDefaults {
    // IniExists: without a settings file nothing else is read and values stay blank. True
    // also when it could not be told (settings then fails with the reason): the file may be
    // there, so no first-start look stands in for it.
    bool settingsFileExists = false;
    FileRead settings;
    std::array<bool, 11> keyStored{};  // by kSettingKeys: the file holds the key
    // By kSettingKeys: the stored value could not be shown whole (the file could not be read,
    // or the dialog's box could not take the text), so Store leaves the key's line as it is.
    // The dialog clears a key's mark when the user edits its field.
    std::array<bool, 11> keyHeld{};
    std::array<FileRead, 5> templates;
    // By kTemplateOrder: the template read is as it was (the dialog's area was left alone, or
    // its text came back to the file's), so Store keeps its file without comparing any text.
    // Set by the dialog for its baseline.
    std::array<bool, 5> templateKept{};
    // By kTemplateOrder: an edited area's text made once into the bytes Store writes for it
    // (EncodeTemplate's), set by TakeEncodedTemplate. Store writes these bytes and Unmappable
    // takes their list instead of encoding values' text again; that text may then be empty.
    std::array<std::optional<cp932::EncodeResult>, 5> templateEncoded;
    // With TemplateForm::Checked, each template that counts as Read: its checked file, for
    // reading the bytes it held when it was checked.
    std::array<std::optional<TemplateHandle>, 5> checkedTemplates;
    // Missing keys give empty text and no state; unread templates empty text (and so do
    // all templates with TemplateForm::Checked).
    UserDefaults values;

    // The files that exist but could not be read, settings file first.
    std::vector<IoError> ReadFailures() const;
};

LoadedDefaults Load(const ProgramFolder& folder, TemplateForm form = TemplateForm::Text);

// Fails without writing anything when it cannot be told whether the settings file exists.
// Writes values as one change of the settings file and the templates, all or nothing, also
// across a crash (StoreJournal): every file to be written goes to its temporary first; only
// when all were written are they put in place, the templates in table order and the
// settings file last. A failure at any step leaves every file as it was, except those named
// in leftChanged: a replaced file that could not be put back (the next start tries again) or
// one replaced although it could not be read, as the user agreed. A store a crash cut off is
// settled first.
//
// With before (what was loaded when editing began) only what changed is written: a key
// whose value is as loaded keeps its line, and so does a key before marks as held, a template whose
// text is as loaded keeps its bytes, and a template that could not be read is left alone unless its
// text changed. Templates that do not exist are created. Without before everything is written.
// Characters CP932 cannot hold become "?": ask before, with Unmappable.
IoStatus Store(const ProgramFolder& folder, const UserDefaults& values,
               const LoadedDefaults* before = nullptr,
               std::vector<std::string>* leftChanged = nullptr);

// An edited template area's text against the file it showed, for before: the text's bytes,
// encoded once by the caller (EncodeTemplate's), are compared with what the file as checked
// would be written as, read now a piece at a time. The same bytes keep the file, unless they
// hold characters written as "?": only then is the text itself (from text) compared with the
// file's. A file no longer the one checked, or unreadable now, gets the user's text.
void TakeEncodedTemplate(LoadedDefaults& before, TemplateFile file, cp932::EncodeResult encoded,
                         const std::function<std::string()>& text);

// The same for bytes made from the bytes of the file as checked, with only the edited lines
// encoded anew: exactly EncodeTemplate's for the text, with no character written as "?".
// Whether the text differs from the file is then known (sameAsChecked: the new lines' bytes
// are the ones they replace); only whether the file is still the one checked is looked at.
// Without a checked file read, as TakeEncodedTemplate.
void TakeSplicedTemplate(LoadedDefaults& before, TemplateFile file, std::string bytes,
                         bool sameAsChecked, const std::function<std::string()>& text);

// The characters CP932 cannot hold in what Store would write, each once.
std::vector<char32_t> Unmappable(const UserDefaults& values, const LoadedDefaults* before);

// The templates Store would write although they could not be read (their text changed).
std::vector<TemplateFile> UnreadableTemplatesToReplace(const UserDefaults& values,
                                                       const LoadedDefaults& before);

// Removes what killed writes left of the settings file, the templates and the store's
// journal: their hidden temporaries in the program's folder, when older than a minute.
void RemoveStaleTemporaries(const ProgramFolder& folder);

}  // namespace brevalo
