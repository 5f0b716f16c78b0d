#include "readme/SaveReadMe.h"

#include <utility>
#include <variant>

#include "fileutil/FileIo.h"
#include "fileutil/FileRelation.h"
#include "readme/SaveMessages.h"
#include "settings/UserDefaults.h"

namespace brevalo {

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
        if (!FileExistsAt(path)) {
            break;
        }
        if (prompts.Ask(OverwriteQuestion()) == Answer::Yes) {
            replacing = true;
            break;
        }
    }

    const LoadedDefaults settings = Load(context.folder, TemplateForm::None);
    const std::string& cutLine1 = settings.values.cutLine1;
    const std::string& cutLine2 = settings.values.cutLine2;
    // The ReadMe goes into a file beside the path as it is composed; only once the user
    // has seen what cannot be written does it take the path's place.
    Expected<WrittenReadMe, ComposeFailure> written =
        WriteReadMeBeside(path, context.takeSheet(), cutLine1, cutLine2);
    if (!written) {
        if (const auto* failure = std::get_if<CutLineFailure>(&written.error())) {
            const bool unreadable = settings.settings.state == FileRead::State::Failed;
            prompts.Tell(CutLineNotice(
                *failure, failure->key == CutLineKey::CutLine1 ? cutLine1 : cutLine2,
                settings.settingsFileExists, unreadable ? &settings.settings.error : nullptr));
        } else {
            // The writer leaves the target alone on failure, so a confirmed old file is intact.
            prompts.Tell(WriteFailureNotice(std::get<IoError>(written.error()),
                                            replacing && FileExistsAt(path)));
        }
        return SaveOutcome::Failed;
    }
    if (!written->unmappable.empty() &&
        prompts.Ask(UnmappableQuestion(written->unmappable)) != Answer::Yes) {
        return SaveOutcome::Cancelled;
    }
    if (IoStatus status = written->file.Commit(); status.failed()) {
        prompts.Tell(WriteFailureNotice(status.error(), replacing && FileExistsAt(path)));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

}  // namespace brevalo
