#include "readme/SaveReadMe.h"

#include <utility>

#include "fileutil/FileIo.h"
#include "fileutil/FileRelation.h"
#include "readme/SaveMessages.h"
#include "settings/mdl_INI.h"

namespace brevalo {

Expected<cp932::EncodeResult, CutLineFailure> EncodeReadMe(const ReadMeSheet& sheet,
                                                           std::string_view cutLine1,
                                                           std::string_view cutLine2) {
    Expected<std::string, CutLineFailure> text = ComposeReadMeText(sheet, cutLine1, cutLine2);
    if (!text) {
        return MakeUnexpected(text.error());
    }
    return cp932::Encode(*text);
}

IoStatus WriteReadMeFile(const std::string& path, const cp932::EncodeResult& content) {
    return WriteFileAtomically(path, content.bytes);
}

std::optional<ComposeFailure> WriteReadMeFile(const std::string& path, const ReadMeSheet& sheet,
                                              std::string_view cutLine1,
                                              std::string_view cutLine2) {
    Expected<cp932::EncodeResult, CutLineFailure> content = EncodeReadMe(sheet, cutLine1, cutLine2);
    if (!content) {
        return content.error();
    }
    if (IoStatus status = WriteReadMeFile(path, *content); status.failed()) {
        return std::move(status).error();
    }
    return std::nullopt;
}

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

    const std::string cutLine1 = ReadIni(context.folder, kIniSection, "CUTLINE1");
    const std::string cutLine2 = ReadIni(context.folder, kIniSection, "CUTLINE2");
    Expected<cp932::EncodeResult, CutLineFailure> content =
        EncodeReadMe(context.takeSheet(), cutLine1, cutLine2);
    if (!content) {
        const CutLineFailure& failure = content.error();
        prompts.Tell(CutLineNotice(failure,
                                   failure.key == CutLineKey::CutLine1 ? cutLine1 : cutLine2,
                                   IniExists(context.folder)));
        return SaveOutcome::Failed;
    }
    if (!content->unmappable.empty() &&
        prompts.Ask(UnmappableQuestion(content->unmappable)) != Answer::Yes) {
        return SaveOutcome::Cancelled;
    }
    if (IoStatus status = WriteReadMeFile(path, *content); status.failed()) {
        // The writer leaves the target alone on failure, so a confirmed old file is intact.
        prompts.Tell(WriteFailureNotice(status.error(), replacing && FileExistsAt(path)));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

}  // namespace brevalo
