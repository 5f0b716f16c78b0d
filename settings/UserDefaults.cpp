#include "settings/UserDefaults.h"

#include <chrono>
#include <optional>
#include <utility>

#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileRelation.h"
#include "settings/IniText.h"
#include "settings/StoreJournal.h"
#include "settings/mdl_INI.h"

namespace brevalo {

namespace {

std::size_t Index(TemplateFile file) {
    return static_cast<std::size_t>(file);
}

bool KeyChanged(const UserDefaults& values, const LoadedDefaults* before, std::size_t k) {
    if (before == nullptr || !before->settingsFileExists || !before->keyStored[k]) {
        return true;
    }
    const SettingKey& key = kSettingKeys[k];
    return key.text != nullptr ? values.*key.text != before->values.*key.text
                               : values.*key.state != before->values.*key.state;
}

// A key is written when it changed or the file lacks it; a state that is no state (the box
// had none to give) is never written.
bool KeyToWrite(const UserDefaults& values, const LoadedDefaults* before, std::size_t k) {
    if (before != nullptr && before->keyHeld[k]) {
        return false;
    }
    const SettingKey& key = kSettingKeys[k];
    if (key.state != nullptr && !(values.*key.state)) {
        return false;
    }
    return KeyChanged(values, before, k);
}

bool TemplateToWrite(const UserDefaults& values, const LoadedDefaults* before, std::size_t i) {
    if (before == nullptr || !before->settingsFileExists) {
        return true;
    }
    const FileRead& read = before->templates[i];
    if (read.state == FileRead::State::Read && before->templateKept[i]) {
        return false;
    }
    if (read.state == FileRead::State::Missing || read.state == FileRead::State::NotRead) {
        return true;
    }
    return values.templates[i] != before->values.templates[i];
}

}  // namespace

std::string SettingText(const UserDefaults& values, const SettingKey& key) {
    if (key.text != nullptr) {
        return values.*key.text;
    }
    const StoredCheckState& state = values.*key.state;
    return state ? std::to_string(CheckStateNumber(*state)) : std::string();
}

std::vector<IoError> LoadedDefaults::ReadFailures() const {
    std::vector<IoError> failures;
    if (settings.state == FileRead::State::Failed) {
        failures.push_back(settings.error);
    }
    for (const FileRead& read : templates) {
        if (read.state == FileRead::State::Failed) {
            failures.push_back(read.error);
        }
    }
    return failures;
}

LoadedDefaults Load(const ProgramFolder& folder, TemplateForm form) {
    LoadedDefaults loaded;
    if (!folder.found) {
        return loaded;  // the program runs without stored defaults, as start-up told
    }
    const Existence exists = IniExists(folder);
    loaded.settingsFileExists = !exists.absent();
    if (exists.unknown()) {
        // Perhaps there, so nothing stands in for it, and nothing beside it is read.
        loaded.settings = FileRead{FileRead::State::Failed, exists.error()};
        loaded.keyHeld.fill(true);
        return loaded;
    }
    if (exists.absent()) {
        return loaded;
    }
    auto bytes = ReadWholeFile(IniPath(folder), kMaxIniBytes);
    if (bytes) {
        loaded.settings.state = FileRead::State::Read;
        for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
            const SettingKey& key = kSettingKeys[k];
            std::optional<std::string> value = FindIniValue(*bytes, kIniSection, key.name);
            loaded.keyStored[k] = value.has_value();
            if (key.text != nullptr) {
                loaded.values.*key.text = std::move(value).value_or(std::string());
            } else {
                loaded.values.*key.state = ParseCheckState(value.value_or(std::string()));
            }
        }
    } else {
        // What it holds is unknown: no key of it is rewritten unless the user types it anew.
        loaded.settings = FileRead{FileRead::State::Failed, bytes.error()};
        loaded.keyHeld.fill(true);
    }

    if (form == TemplateForm::None) {
        return loaded;
    }
    for (TemplateFile file : kTemplateOrder) {
        FileRead& read = loaded.templates[Index(file)];
        TemplateHandle handle(folder, file);
        std::optional<IoError> failure;
        if (form == TemplateForm::Checked) {
            if (IoStatus checked = handle.Check(); checked.failed()) {
                failure = checked.error();
            }
        } else if (auto content = handle.Read()) {
            loaded.values.Template(file) = DecodeTemplate(*content);
        } else {
            failure = content.error();
        }
        if (failure) {
            // Only a file that is not there at all is no failure.
            const bool absent = AnythingAt(handle.path()).absent();
            read = absent ? FileRead{FileRead::State::Missing, {}}
                          : FileRead{FileRead::State::Failed, *failure};
            continue;
        }
        read.state = FileRead::State::Read;
        if (form == TemplateForm::Checked) {
            loaded.checkedTemplates[Index(file)] = std::move(handle);
        }
    }
    return loaded;
}

std::vector<char32_t> Unmappable(const UserDefaults& values, const LoadedDefaults* before) {
    // One encoder over every text to write keeps its list of each character once, in order
    // of first use. A template's line ends, which EncodeTemplate turns into CR LF, are ASCII
    // and change nothing it lists.
    cp932::Encoder encoder;
    std::string scratch;
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (KeyToWrite(values, before, k)) {
            encoder.Append(SettingText(values, kSettingKeys[k]), scratch);
            scratch.clear();
        }
    }
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (TemplateToWrite(values, before, i)) {
            encoder.Append(values.templates[i], scratch);
            scratch.clear();
        }
    }
    return encoder.TakeUnmappable();
}

std::vector<TemplateFile> UnreadableTemplatesToReplace(const UserDefaults& values,
                                                       const LoadedDefaults& before) {
    std::vector<TemplateFile> files;
    for (TemplateFile file : kTemplateOrder) {
        if (before.templates[Index(file)].state == FileRead::State::Failed &&
            TemplateToWrite(values, &before, Index(file))) {
            files.push_back(file);
        }
    }
    return files;
}

IoStatus Store(const ProgramFolder& folder, const UserDefaults& values,
               const LoadedDefaults* before, std::vector<std::string>* leftChanged) {
    if (leftChanged != nullptr) {
        leftChanged->clear();
    }
    // A store a crash cut off is settled first: its journal would otherwise be overwritten.
    if (IoStatus settled = RecoverInterruptedStore(folder); settled.failed()) {
        return settled;
    }
    // A settings file that may or may not be there is neither created nor updated.
    const Existence ini = IniExists(folder);
    if (ini.unknown()) {
        return ini.error();
    }

    // Every new content first, so that nothing is written when one of them cannot be made.
    struct NewFile {
        std::string name;
        std::string bytes;
        bool unreadable = false;
    };
    std::vector<NewFile> files;
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (TemplateToWrite(values, before, i)) {
            files.push_back(
                {std::string(TemplateFileName(kTemplateOrder[i])),
                 EncodeTemplate(values.templates[i]).bytes,
                 before != nullptr && before->templates[i].state == FileRead::State::Failed});
        }
    }
    std::vector<std::size_t> keys;
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (KeyToWrite(values, before, k)) {
            keys.push_back(k);
        }
    }
    if (!keys.empty() || ini.absent()) {
        auto old = ReadIniBytesForUpdate(folder);
        if (!old) {
            return old.error();
        }
        std::string updated = *old;
        for (std::size_t k : keys) {
            updated = ini::SetValue(updated, cp932::Encode(kIniSection).bytes,
                                    cp932::Encode(kSettingKeys[k].name).bytes,
                                    cp932::Encode(SettingText(values, kSettingKeys[k])).bytes);
        }
        if (updated != *old || ini.absent()) {
            files.push_back({folder.baseName + ".ini", std::move(updated), false});
        }
    }

    // Each file to its temporary, flushed; then all of them into place as one change, the
    // settings last.
    std::vector<StoredFile> stored;
    stored.reserve(files.size());
    for (const NewFile& file : files) {
        auto writer = AtomicFileWriter::Create(folder.dir + file.name);
        if (!writer) {
            return writer.error();
        }
        if (IoStatus error = writer->Append(file.bytes); error.failed()) {
            return error;
        }
        if (IoStatus error = writer->Seal(); error.failed()) {
            return error;
        }
        stored.push_back({file.name, std::move(*writer), file.unreadable});
    }
    std::vector<std::string> changed;
    IoStatus status = CommitAsOne(folder, stored, changed);
    if (leftChanged != nullptr) {
        *leftChanged = std::move(changed);
    }
    return status;
}

void RemoveStaleTemporaries(const ProgramFolder& folder) {
    if (!folder.found) {
        return;
    }
    std::vector<std::string> names;
    names.push_back(folder.baseName + ".ini");
    for (TemplateFile file : kTemplateOrder) {
        names.emplace_back(TemplateFileName(file));
    }
    for (std::string& name : StoreJournalFileNames(folder)) {
        names.push_back(std::move(name));
    }
    RemoveStaleTemporaries(folder.dir, names, std::chrono::minutes(1));
}

}  // namespace brevalo
