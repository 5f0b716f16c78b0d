#pragma once
// The stored defaults written down once with the controls that show them: each of the eleven
// settings keys and five templates, the defaults dialog's control and the main window's control
// (none for the cut-line counts, which only Save reads). Both windows put stored defaults into
// their controls, and the dialog takes them back, by looping over this.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "settings/TemplateFile.h"
#include "settings/UserDefaults.h"

namespace brevalo {

enum class DefaultsKind {
    Text,      // a settings key holding text, in a one-line box
    Check,     // a settings key holding a check state, in a check box
    Template,  // a template file, in a multi-line area
};

struct DefaultsField {
    DefaultsKind kind;
    // Text and Check: the key's place in kSettingKeys; Template: the file's in kTemplateOrder.
    std::size_t index;
    std::string_view dialogControl;
    std::string_view mainControl;  // empty: the main window has no control for it

    constexpr const SettingKey& key() const { return kSettingKeys[index]; }
    constexpr TemplateFile file() const { return kTemplateOrder[index]; }
};

namespace defaults_fields {

constexpr std::size_t KeyIndex(std::string UserDefaults::*text) {
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (kSettingKeys[k].text == text) {
            return k;
        }
    }
    throw "not a settings key";  // in a constant expression: the table does not compile
}

constexpr std::size_t KeyIndex(StoredCheckState UserDefaults::*state) {
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (kSettingKeys[k].state == state) {
            return k;
        }
    }
    throw "not a settings key";
}

constexpr std::size_t TemplateIndex(TemplateFile file) {
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (kTemplateOrder[i] == file) {
            return i;
        }
    }
    throw "not a template";
}

constexpr DefaultsField Text(std::string UserDefaults::*text, std::string_view dialog,
                             std::string_view main) {
    return {DefaultsKind::Text, KeyIndex(text), dialog, main};
}

constexpr DefaultsField Check(StoredCheckState UserDefaults::*state, std::string_view dialog,
                              std::string_view main) {
    return {DefaultsKind::Check, KeyIndex(state), dialog, main};
}

constexpr DefaultsField Template(TemplateFile file, std::string_view dialog,
                                 std::string_view main) {
    return {DefaultsKind::Template, TemplateIndex(file), dialog, main};
}

}  // namespace defaults_fields

// In the order of the settings file, then of kTemplateOrder.
inline constexpr std::array<DefaultsField, 16> kDefaultsFields = {{
    defaults_fields::Text(&UserDefaults::maker, "txtMaker", "txtMaker"),
    defaults_fields::Text(&UserDefaults::deve, "txtDeve", "txtDeve"),
    defaults_fields::Check(&UserDefaults::chkWWW, "chkWWW", "chkWWW"),
    defaults_fields::Text(&UserDefaults::www, "txtWWW", "txtWWW"),
    defaults_fields::Check(&UserDefaults::chkSupport, "chkSupport", "chkSupport"),
    defaults_fields::Text(&UserDefaults::support, "txtSupport", "txtSupport"),
    defaults_fields::Check(&UserDefaults::chkMail, "chkMail", "chkMail"),
    defaults_fields::Text(&UserDefaults::mail, "txtMail", "txtMail"),
    defaults_fields::Check(&UserDefaults::chkResponsibility, "chkResponsibility",
                           "chkResponsibility"),
    defaults_fields::Text(&UserDefaults::cutLine1, "txtCutLine1", ""),
    defaults_fields::Text(&UserDefaults::cutLine2, "txtCutLine2", ""),
    defaults_fields::Template(TemplateFile::Install, "txtInstall", "txtInstall"),
    defaults_fields::Template(TemplateFile::UnInstall, "txtUnInstall", "txtUnInstall"),
    defaults_fields::Template(TemplateFile::Responsibility, "txtResponsibility",
                              "txtResponsibility"),
    defaults_fields::Template(TemplateFile::Remit, "txtlblMoney1", "txtRemit"),
    defaults_fields::Template(TemplateFile::Letter, "txtlblMoney2", "txtLetter"),
}};

namespace defaults_fields {

// Every key and every template once, each where the rest of the settings code expects it.
constexpr bool CoversEachOnce() {
    for (std::size_t f = 0; f < kDefaultsFields.size(); ++f) {
        const DefaultsField& field = kDefaultsFields[f];
        const std::size_t expected =
            field.kind == DefaultsKind::Template ? f - kSettingKeys.size() : f;
        if (field.index != expected ||
            (field.kind == DefaultsKind::Template) != (f >= kSettingKeys.size())) {
            return false;
        }
    }
    return kDefaultsFields.size() == kSettingKeys.size() + kTemplateOrder.size();
}
static_assert(CoversEachOnce(), "kDefaultsFields: the keys in file order, then the templates");

}  // namespace defaults_fields

}  // namespace brevalo
