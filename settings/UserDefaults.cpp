#include "settings/UserDefaults.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>

#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"
#include "fileutil/FilePieces.h"
#include "fileutil/FileRelation.h"
#include "settings/IniText.h"
#include "settings/StoreJournal.h"
#include "settings/TemplateSource.h"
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
    if (const auto& encoded = before->templateEncoded[i]) {
        // Read and not kept: it changed. Unreadable: the area was empty, as its text was.
        return read.state == FileRead::State::Read || !encoded->bytes.empty();
    }
    return values.templates[i] != before->values.templates[i];
}

// How the checked file, written as its text would be, compares with some bytes: "?" on
// both sides may stand for different characters.
enum class Likeness { Differs, Same, SameWithReplacements };

Likeness SameUnless(bool differs, cp932::Encoder& encoder) {
    return differs                            ? Likeness::Differs
           : encoder.TakeUnmappable().empty() ? Likeness::Same
                                              : Likeness::SameWithReplacements;
}

// Whether the checked file would be written as exactly these bytes, read a piece at a time
// and given up at the first piece that differs.
Expected<Likeness, IoError> ReencodesAs(const TemplateHandle& checked, std::string_view bytes) {
    cp932::Encoder encoder;
    std::string piece;
    std::size_t at = 0;
    bool same = true;
    const auto matches = [&piece, &at, bytes] {
        const bool match =
            piece.size() <= bytes.size() - at && bytes.compare(at, piece.size(), piece) == 0;
        at += match ? piece.size() : 0;
        piece.clear();
        return match;
    };
    const IoStatus read =
        TemplateSource::OfFile(checked).AppendCp932(encoder, piece, [&same, &matches] {
            same = matches();
            return same;
        });
    if (read.failed()) {
        return MakeUnexpected(read.error());
    }
    // What came after the last piece's check.
    return SameUnless(!(same && matches() && at == bytes.size()), encoder);
}

// The same, mostly without encoding the file: bytes are the encoder's, each of its
// characters written as the bytes that come back to it and every line end CR LF, so a file
// that holds them is written as itself. Where the file first differs, only what follows
// the last line end before it is encoded and compared; a file read as UTF-8 is encoded
// whole.
Expected<Likeness, IoError> EncodesAs(const TemplateHandle& checked, std::string_view bytes) {
    if (IoStatus same = checked.Unchanged(); same.failed()) {
        return MakeUnexpected(std::move(same).error());
    }
    auto pieces = FilePieces::Open(checked.path(), kMaxTemplateBytes);
    if (!pieces) {
        return MakeUnexpected(std::move(pieces).error());
    }
    Utf8Scan scan;
    bool mayBeUtf8 = true;
    std::optional<std::size_t> differs;
    std::size_t at = 0;
    for (;;) {
        auto piece = pieces->Next();
        if (!piece) {
            return MakeUnexpected(std::move(piece).error());
        }
        if (piece->empty()) {
            break;
        }
        mayBeUtf8 = mayBeUtf8 && scan.Take(*piece);
        if (!differs) {
            // memcmp looks at many bytes per step; the place is sought only in a piece that
            // differs.
            const std::string_view mine = bytes.substr(std::min(at, bytes.size()), piece->size());
            if (mine.size() != piece->size() ||
                std::memcmp(mine.data(), piece->data(), mine.size()) != 0) {
                const auto [theirs, ours] =
                    std::mismatch(piece->begin(), piece->end(), mine.begin(), mine.end());
                differs = at + static_cast<std::size_t>(theirs - piece->begin());
            }
        }
        at += piece->size();
        if (differs && !mayBeUtf8) {
            break;  // all that decides is known
        }
    }
    if (mayBeUtf8 && scan.MayReadAsUtf8()) {
        return ReencodesAs(checked, bytes);
    }
    if (!differs && at != bytes.size()) {
        differs = std::min(at, bytes.size());
    }
    if (!differs) {
        if (IoStatus same = checked.Unchanged(); same.failed()) {
            return MakeUnexpected(std::move(same).error());
        }
        return Likeness::Same;  // the encoder's bytes, and so no byte "?" stands in for
    }
    // Up to the last line end before the difference the file holds these very bytes.
    const std::size_t lineEnd = bytes.substr(0, *differs).rfind('\n');
    const std::size_t from = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    if (IoStatus rewound = pieces->Rewind(); rewound.failed()) {
        return MakeUnexpected(std::move(rewound).error());
    }
    cp932::Encoder encoder;
    std::string out;
    std::string carry;
    std::size_t skipped = 0;
    std::size_t compared = from;
    const auto matches = [&out, &compared, bytes] {
        const bool match =
            out.size() <= bytes.size() - compared && bytes.compare(compared, out.size(), out) == 0;
        compared += out.size();
        out.clear();
        return match;
    };
    for (;;) {
        auto piece = pieces->Next();
        if (!piece) {
            return MakeUnexpected(std::move(piece).error());
        }
        if (piece->empty()) {
            break;
        }
        std::string_view rest = *piece;
        if (skipped < from) {
            const std::size_t skip = std::min(from - skipped, rest.size());
            skipped += skip;
            rest.remove_prefix(skip);
        }
        if (!carry.empty()) {
            carry.append(rest);
            rest = carry;
        }
        const std::size_t took = AppendTemplateAsCp932(rest, true, encoder, out);
        std::string waiting(rest.substr(took));
        carry = std::move(waiting);
        if (!matches()) {
            return Likeness::Differs;
        }
    }
    if (!carry.empty()) {
        (void)AppendTemplateAsCp932(carry, false, encoder, out);
    }
    if (!matches() || compared != bytes.size()) {
        return Likeness::Differs;
    }
    // Written while it was read, it is no longer the file the area showed.
    if (IoStatus same = checked.Unchanged(); same.failed()) {
        return MakeUnexpected(std::move(same).error());
    }
    return SameUnless(false, encoder);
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
    // Each text's list in the order Store writes them, each character once, in order of
    // first use. A template's line ends, which EncodeTemplate turns into CR LF, are ASCII
    // and change nothing it lists; a template encoded already gives its own list.
    std::vector<char32_t> unmappable;
    std::unordered_set<char32_t> listed;
    const auto add = [&unmappable, &listed](const std::vector<char32_t>& more) {
        for (const char32_t c : more) {
            if (listed.insert(c).second) {
                unmappable.push_back(c);
            }
        }
    };
    cp932::Encoder encoder;
    std::string scratch;
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (KeyToWrite(values, before, k)) {
            encoder.Append(SettingText(values, kSettingKeys[k]), scratch);
            scratch.clear();
        }
    }
    add(encoder.TakeUnmappable());
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (!TemplateToWrite(values, before, i)) {
            continue;
        }
        if (before != nullptr && before->templateEncoded[i]) {
            add(before->templateEncoded[i]->unmappable);
        } else {
            encoder.Append(values.templates[i], scratch);
            scratch.clear();
            add(encoder.TakeUnmappable());
        }
    }
    return unmappable;
}

void TakeEncodedTemplate(LoadedDefaults& before, TemplateFile file, cp932::EncodeResult encoded,
                         const std::function<std::string()>& text) {
    const std::size_t i = Index(file);
    if (before.templates[i].state == FileRead::State::Read && !before.checkedTemplates[i]) {
        // Loaded as text: that text is the file's.
        before.templateKept[i] = text() == before.values.templates[i];
    } else if (before.templates[i].state == FileRead::State::Read) {
        const TemplateHandle& checked = *before.checkedTemplates[i];
        const auto likeness = EncodesAs(checked, encoded.bytes);
        if (!likeness) {
            // What the file holds now is not what the area showed: the user's text goes in.
            before.templates[i].state = FileRead::State::NotRead;
        } else if (*likeness == Likeness::Same && encoded.unmappable.empty()) {
            before.templateKept[i] = true;
        } else if (*likeness != Likeness::Differs) {
            // "?" may stand for different characters on either side (a UTF-8 file's, bytes
            // no character stands for): the texts decide, rarely enough to read it whole.
            auto bytes = checked.ReadWhenNeeded();
            if (!bytes) {
                before.templates[i].state = FileRead::State::NotRead;
            } else if (DecodeTemplate(*bytes) == text()) {
                before.templateKept[i] = true;
            }
        }
    }
    before.templateEncoded[i] = std::move(encoded);
}

void TakeSplicedTemplate(LoadedDefaults& before, TemplateFile file, std::string bytes,
                         bool sameAsChecked, const std::function<std::string()>& text) {
    const std::size_t i = Index(file);
    if (before.templates[i].state != FileRead::State::Read || !before.checkedTemplates[i]) {
        TakeEncodedTemplate(before, file, cp932::EncodeResult{std::move(bytes), {}}, text);
        return;
    }
    if (before.checkedTemplates[i]->Unchanged().failed()) {
        // Not what the area showed any more: the user's text goes in.
        before.templates[i].state = FileRead::State::NotRead;
    } else {
        before.templateKept[i] = sameAsChecked;
    }
    before.templateEncoded[i] = cp932::EncodeResult{std::move(bytes), {}};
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
    // Every new content first, so that nothing is written when one of them cannot be made.
    // A template the caller encoded already is written from its bytes, not copied.
    struct NewFile {
        std::string name;
        std::string owned;
        const std::string* encoded = nullptr;
        bool unreadable = false;
        const std::string& bytes() const { return encoded != nullptr ? *encoded : owned; }
    };
    std::vector<NewFile> files;
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (!TemplateToWrite(values, before, i)) {
            continue;
        }
        NewFile& file = files.emplace_back();
        file.name = std::string(TemplateFileName(kTemplateOrder[i]));
        file.unreadable =
            before != nullptr && before->templates[i].state == FileRead::State::Failed;
        if (before != nullptr && before->templateEncoded[i]) {
            file.encoded = &before->templateEncoded[i]->bytes;
        } else {
            file.owned = EncodeTemplate(values.templates[i]).bytes;
        }
    }
    std::vector<std::size_t> keys;
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (KeyToWrite(values, before, k)) {
            keys.push_back(k);
        }
    }
    // A settings file that may or may not be there is neither created nor updated. Nothing
    // to write where it stands: no lock taken, no store settled.
    if (keys.empty() && files.empty()) {
        const Existence ini = IniExists(folder);
        if (ini.unknown()) {
            return ini.error();
        }
        if (ini.present()) {
            return IoStatus::Success();
        }
    }
    auto held = BeginStore(folder);
    if (!held) {
        return held.error();
    }
    // Under the lock: the settings file as another copy's store may have left it. Without a
    // key to write, it is created when it is not there; with one, the read tells that.
    bool createIni = false;
    if (keys.empty()) {
        const Existence ini = IniExists(folder);
        if (ini.unknown()) {
            return ini.error();
        }
        createIni = ini.absent();
    }
    if (!keys.empty() || createIni) {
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
        // A key set in a file that is not there (read as empty) always adds its line.
        if (updated != *old || createIni) {
            NewFile& file = files.emplace_back();
            file.name = IniFileName(folder);
            file.owned = std::move(updated);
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
        if (IoStatus error = writer->Append(file.bytes()); error.failed()) {
            return error;
        }
        if (IoStatus error = writer->Seal(); error.failed()) {
            return error;
        }
        stored.push_back({file.name, std::move(*writer), file.unreadable});
    }
    std::vector<std::string> changed;
    IoStatus status = CommitAsOne(folder, *held, stored, changed);
    if (leftChanged != nullptr) {
        *leftChanged = std::move(changed);
    }
    return status;
}

void RemoveStaleTemporaries(const ProgramFolder& folder) {
    if (!folder.found) {
        return;
    }
    std::vector<std::string> names = StoredFileNames(folder);
    for (std::string& name : StoreJournalFileNames(folder)) {
        names.push_back(std::move(name));
    }
    RemoveStaleTemporaries(folder.dir, names, std::chrono::minutes(1));
}

}  // namespace brevalo
