/*
 * Builds the texts of the messages about the default settings files, as Notice and Question values
 * that the caller has to show. Nothing here reads, checks or stores a file: each function turns
 * the errors, paths or typed text it is given into sentences. Several texts promise what happens
 * to the files or the fields, so a change in the caller's behaviour needs a change of wording
 * here.
 */
#include "ui/defaults/DefaultsMessages.h"

#include <string>

#include "common/FileFailureText.h"
#include "readme/SaveMessages.h"

namespace brevalo::ui {

namespace {

constexpr std::string_view kCaption = "標準設定";

// Ends with a line break, so the next sentence can be appended directly.
std::string PlaceAndReason(const IoError& error) {
    return FailurePlaceLines("ファイル", error) + "\r\n";
}

}  // namespace

// Expects at least one failure: with none, the text would still say that reading failed, but name
// no file.
Notice UnreadableDefaultsNotice(const std::vector<IoError>& failures) {
    std::string text = "標準設定のファイルを読めませんでした。\r\n";
    for (const IoError& failure : failures) {
        text += PlaceAndReason(failure);
    }
    text +=
        "読めなかった内容は空欄になっています。\r\n"
        "標準設定の［OK］では、入力し直した項目のほかは書き換えません。\r\n"
        "ファイルの読み取りの権限と種類を確かめてください。";
    return Notice{Notice::Kind::Warning, std::string(kCaption), std::move(text)};
}

// The text says the settings files will be neither created nor changed, so the caller must hold
// back from storing after this.
Notice SettingsUncheckedNotice(const IoError& error) {
    std::string text = "標準設定のファイルがあるかどうかを確かめられませんでした。\r\n" +
                       PlaceAndReason(error) +
                       "標準設定を入れずに、白紙のシートにしています。\r\n"
                       "標準設定のファイルは作成も変更もしません。\r\n"
                       "プログラムのフォルダーを開けるかを確かめてください。";
    return Notice{Notice::Kind::Warning, std::string(kCaption), std::move(text)};
}

Question ReplaceUnreadableQuestion(const std::vector<std::string>& paths) {
    std::string text = "次のファイルは読めなかったため、元の内容がわかりません。\r\n";
    for (const std::string& path : paths) {
        text += path + "\r\n";
    }
    // No is described as saving nothing at all, so it has to stop the whole store, not just skip
    // the listed files.
    text +=
        "入力した内容でこのファイルを置き換えますか？\r\n"
        "［いいえ］を選ぶと、何も保存しません。";
    return Question{std::string(kCaption), std::move(text), Answer::No};
}

Question DefaultsUnmappableQuestion(const std::vector<char32_t>& characters) {
    return Question{
        "保存できない文字",
        UnmappableQuestionText(
            "次の文字は、Shift_JIS（CP932）の\r\n標準設定のファイルに書き込めません。", characters),
        Answer::No};
}

// The text says the field kept its content, which holds only if the caller refuses an overlong
// paste whole instead of cutting it to the limit.
Notice TooLongNotice(std::string_view field, int limit) {
    std::string text = "「" + std::string(field) + "」に入るのは" + std::to_string(limit) +
                       "文字までです。\r\n"
                       "貼り付けた文字は長すぎるため、入れませんでした。\r\n"
                       "入っていた内容はそのままです。";
    return Notice{Notice::Kind::Warning, std::string(kCaption), std::move(text)};
}

Notice StoreFailureNotice(const IoError& error, const std::vector<std::string>& leftChanged) {
    // The shape of Save's message: which file, why, what was kept, what to do.
    std::string kept;
    // leftChanged lists the files that could not be put back; empty means that every file is as it
    // was before the store.
    if (leftChanged.empty()) {
        kept = "標準設定のファイルは変更されていません。\r\n";
    } else {
        kept = "次のファイルは書き換わったまま、元の内容に戻せませんでした。\r\n";
        for (const std::string& path : leftChanged) {
            kept += path + "\r\n";
        }
        kept += "ほかの標準設定のファイルは変更されていません。\r\n";
    }
    // Follows either branch, so both must end with a line break.
    kept += "入力した内容は、この画面に残っています。";
    std::string text = ComposeFileFailure({"標準設定を保存できませんでした。", error, kept,
                                           "保存先のフォルダーに書き込めるかを確かめてから、\r\n"
                                           "もう一度［OK］を押してください。"});
    return Notice{Notice::Kind::Error, std::string(kCaption), std::move(text)};
}

Notice InterruptedStoreNotice(const IoError& error) {
    std::string text =
        "前回、標準設定の保存が途中で止まっていました。\r\n"
        "保存の前の内容に戻せなかったファイルがあります。\r\n" +
        PlaceAndReason(error) +
        "標準設定のファイルには、古い内容と新しい内容が\r\n"
        "混じっているかもしれません。\r\n"
        "標準設定の画面で、内容を確かめてください。";
    return Notice{Notice::Kind::Warning, std::string(kCaption), std::move(text)};
}

Notice CountRefusedNotice(std::string_view field, std::string_view typed) {
    const std::string name = "「" + std::string(field) + "」";
    // An empty entry gets its own sentence, as there is nothing to quote; a typed "1000" is quoted
    // back as not being a number from 0 to 999.
    std::string text = typed.empty() ? name + "が空です。\r\n"
                                     : name + "の「" + std::string(typed) +
                                           "」は\r\n0から999までの数ではありません。\r\n";
    text += "0から999までの数を半角数字で入力してから、\r\nもう一度［OK］を押してください。";
    return Notice{Notice::Kind::Error, std::string(kCaption), std::move(text)};
}

// Gives the reason alone, without a place, because the folder itself is what is unknown.
Notice ProgramFolderUnknownNotice(const IoError& error) {
    std::string text =
        "プログラムのフォルダーがわからないため、\r\n標準設定を読み書きできません。\r\n" +
        ReasonLine(error.reason) + "\r\n標準設定なしで起動します。\r\n標準設定は保存されません。";
    return Notice{Notice::Kind::Error, std::string(kCaption), std::move(text)};
}

}  // namespace brevalo::ui
