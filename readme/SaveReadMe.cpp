#include "readme/SaveReadMe.h"

#include <utility>
#include <variant>

#include "fileutil/FileIo.h"
#include "fileutil/FileRelation.h"
#include "readme/SaveMessages.h"
#include "settings/UserDefaults.h"

namespace brevalo {

namespace {

// Asks about what CP932 cannot hold, then puts the written ReadMe in the path's place.
SaveOutcome Commit(UserPrompts& prompts, WrittenReadMe& written, const std::string& path,
                   bool replacing) {
    if (!written.unmappable.empty() &&
        prompts.Ask(UnmappableQuestion(written.unmappable)) != Answer::Yes) {
        return SaveOutcome::Cancelled;
    }
    if (IoStatus status = written.file.Commit(); status.failed()) {
        prompts.Tell(WriteFailureNotice(status.error(), replacing && FileExistsAt(path).present()));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

}  // namespace

SaveOutcome SaveReadMe(SaveContext& context) {
    UserPrompts& prompts = context.prompts;
    std::string path;
    bool replacing = false;
    for (;;) {
        std::optional<std::string> chosen =
            prompts.ChooseSaveFile({std::string(kSaveFilter), context.lastPath});
        if (!chosen || chosen->empty()) {
            return SaveOutcome::Cancelled;
        }
        context.lastPath = *chosen;
        path = std::move(*chosen);
        const Existence exists = FileExistsAt(path);
        if (exists.unknown()) {
            // Not knowing is no "absent": a file there would be replaced without asking.
            prompts.Tell(ExistenceUnknownNotice(exists.error()));
            return SaveOutcome::Failed;
        }
        if (exists.absent()) {
            break;
        }
        if (prompts.Ask(OverwriteQuestion()) == Answer::Yes) {
            replacing = true;
            break;
        }
    }

    // An unusable count can be mended in 標準設定 on the way; the Save then goes on to the
    // same path with the counts just stored.
    for (;;) {
        const LoadedDefaults settings = Load(context.folder, TemplateForm::None);
        const std::string& cutLine1 = settings.values.cutLine1;
        const std::string& cutLine2 = settings.values.cutLine2;
        Expected<ReadMeSheet, IoError> sheet = context.takeSheet();
        if (!sheet) {
            prompts.Tell(TemplateUnreadableAtSaveNotice(sheet.error()));
            return SaveOutcome::Failed;
        }
        // The ReadMe goes into a file beside the path as it is composed; only once the user
        // has seen what cannot be written does it take the path's place.
        Expected<WrittenReadMe, ComposeFailure> written =
            WriteReadMeBeside(path, *sheet, cutLine1, cutLine2);
        if (written) {
            return Commit(prompts, *written, path, replacing);
        }
        if (const auto* unreadable = std::get_if<TemplateFailure>(&written.error())) {
            // Nothing was replaced: the ReadMe was still in its temporary file.
            prompts.Tell(TemplateUnreadableAtSaveNotice(unreadable->error));
            if (context.forgetTemplate) {
                context.forgetTemplate(unreadable->error.path);
            }
            return SaveOutcome::Failed;
        }
        const auto* failure = std::get_if<CutLineFailure>(&written.error());
        if (failure == nullptr) {
            // The writer leaves the target alone on failure, so a confirmed old file is intact.
            prompts.Tell(WriteFailureNotice(std::get<IoError>(written.error()),
                                            replacing && FileExistsAt(path).present()));
            return SaveOutcome::Failed;
        }
        const std::string& countText = failure->key == CutLineKey::CutLine1 ? cutLine1 : cutLine2;
        const bool unreadable = settings.settings.state == FileRead::State::Failed;
        if (unreadable || !context.openDefaults) {
            prompts.Tell(CutLineNotice(*failure, countText, settings.settingsFileExists,
                                       unreadable ? &settings.settings.error : nullptr));
            return SaveOutcome::Failed;
        }
        if (prompts.Ask(CutLineQuestion(*failure, countText, settings.settingsFileExists)) !=
                Answer::Yes ||
            !context.openDefaults()) {
            return SaveOutcome::Cancelled;
        }
    }
}

}  // namespace brevalo
