/*
 * Builds the prompts of the Save command as plain values: these functions show nothing and decide
 * nothing, and SaveReadMe passes the results to its UserPrompts. The cut-line prompts share one
 * table of causes and remedies and differ in how they end, while the file notices are made from an
 * IoError. Lines are broken by hand with "\r\n", so a change of wording also means checking where
 * the breaks fall.
 */
#include "readme/SaveMessages.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "codepage/Cp932.h"
#include "common/FileFailureText.h"
#include "readme/CutLine.h"

namespace brevalo {

namespace {

constexpr std::string_view kErrorCaption = "ReadMeの保存エラー";

std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// A stored value as the message quotes it: long texts are cut, on a character boundary.
// Unlike ShownLine's QuotedVisibly it shows the characters as they are.
std::string QuotedCut(std::string_view value) {
    constexpr std::size_t kMaxCharacters = 20;
    std::size_t characters = 0;
    std::size_t end = 0;
    while (end < value.size()) {
        // The limit is tested only while text remains, so exactly 20 characters are quoted whole
        // and a 21st makes the quote end in "…".
        if (characters == kMaxCharacters) {
            return "「" + std::string(value.substr(0, end)) + "…」";
        }
        ++end;
        // Continuation bytes have the form 10xxxxxx; taking them along with their first byte keeps
        // the cut from splitting a character.
        while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++characters;
    }
    return "「" + std::string(value) + "」";
}

bool IsBlankText(std::string_view text) {
    // Only ASCII blanks count here: a full-width space falls through to the "not readable as a
    // number" wording of CutLineWordsFor.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

Question OverwriteQuestion() {
    // SaveReadMe goes on only after Yes; any other answer brings the file chooser back.
    return Question{"上書き確認", "同名のファイルが存在します。\r\n上書きしてもよろしいですか？",
                    Answer::No};
}

namespace {

// Why a count is unusable (ending in the stop of the Save) and what the user should do
// about it in 標準設定, e.g. "区切りの数（例: 40）を入力して".
struct CutLineWords {
    std::string cause;
    // Must end in the て form, since both callers append a clause about pressing ［OK］ directly
    // after it.
    std::string fix;
};

CutLineWords CutLineWordsFor(const CutLineFailure& failure, std::string_view countText,
                             bool settingsFileExists) {
    // The order of the cases matters. Without a settings file there is no stored value to quote,
    // so that case comes first; blank text is told apart before the last case, which would
    // otherwise quote an empty value.
    const bool first = failure.key == CutLineKey::CutLine1;
    const std::string setting =
        "「" + std::string(first ? kCutLine1Caption : kCutLine2Caption) + "」";
    const std::string example =
        "（例: " + std::string(first ? kCutLine1Offered : kCutLine2Offered) + "）";
    // Each line ends between phrases, short enough that no message box breaks it again.
    if (!settingsFileExists) {
        return {"標準設定がまだ保存されていないため、\r\n" + setting +
                    "がわからず、ReadMeを保存できませんでした。",
                "区切りの数" + example + "を確かめて"};
    }
    if (failure.error == CutLineError::Overflow) {
        return {"標準設定の" + setting + "の値" + QuotedCut(countText) +
                    "が\r\n扱える範囲を超えているため、ReadMeを保存できませんでした。",
                "0から999までの数" + example + "を入力して"};
    }
    if (IsBlankText(countText)) {
        return {
            "標準設定の" + setting + "が\r\n設定されていないため、ReadMeを保存できませんでした。",
            "区切りの数" + example + "を入力して"};
    }
    return {"標準設定の" + setting + "の値" + QuotedCut(countText) +
                "が\r\n数として読めないため、ReadMeを保存できませんでした。",
            "半角数字" + example + "を入力して"};
}

}  // namespace

Notice CutLineNotice(const CutLineFailure& failure, std::string_view countText,
                     bool settingsFileExists, const IoError* settingsReadError) {
    std::string text;
    // A read error outranks the count: countText and settingsFileExists are then ignored, and the
    // advice is to make the file readable instead of entering a number.
    if (settingsReadError != nullptr) {
        const std::string setting =
            "「" +
            std::string(failure.key == CutLineKey::CutLine1 ? kCutLine1Caption : kCutLine2Caption) +
            "」";
        text = "標準設定のファイルを読めないため、\r\n" + setting +
               "がわからず、ReadMeを保存できませんでした。\r\n" +
               FailurePlaceLines("ファイル", *settingsReadError) +
               "\r\nファイルを読めるようにしてから、もう一度保存してください。";
    } else {
        const CutLineWords words = CutLineWordsFor(failure, countText, settingsFileExists);
        text = words.cause + "\r\nメニューの「標準設定」で" + words.fix +
               "\r\n［OK］を押してから、もう一度保存してください。";
    }
    return Notice{Notice::Kind::Error, std::string(kErrorCaption), std::move(text)};
}

Question CutLineQuestion(const CutLineFailure& failure, std::string_view countText,
                         bool settingsFileExists) {
    // The wording promises that Save carries on after ［OK］. SaveReadMe keeps that by loading the
    // settings again and retrying with the path already chosen.
    const CutLineWords words = CutLineWordsFor(failure, countText, settingsFileExists);
    return Question{std::string(kErrorCaption),
                    words.cause + "\r\n標準設定で" + words.fix +
                        "［OK］を押すと、\r\nそのまま保存を続けます。"
                        "作成中のReadMeは消えません。\r\n標準設定を開きますか？",
                    Answer::Yes};
}

Notice ExistenceUnknownNotice(const IoError& error) {
    std::string text = ComposeFileFailure(
        {"保存先にファイルがあるかどうかを確かめられないため、\r\nReadMeを保存しませんでした。",
         error, "保存先のファイルは変更されていません。",
         "保存先のフォルダーを開けるかを確かめるか、\r\n"
         "別の場所を選んで、もう一度保存してください。"});
    return Notice{Notice::Kind::Error, std::string(kErrorCaption), std::move(text)};
}

Notice TemplateUnreadableAtSaveNotice(const IoError& error) {
    // The text says that the target is unchanged and the field now empty, so it suits only
    // failures that come before the written file takes the path's place.
    std::string text =
        "標準設定から入れた文章のファイルを読めないため、\r\n"
        "ReadMeを保存しませんでした。\r\nファイル: " +
        error.path + "\r\n理由: " + error.reason +
        "\r\n保存先のファイルは変更されていません。\r\n"
        "その欄は空になりました。内容を入力し直すか、\r\n"
        "［新規作成］で標準設定を入れ直してから、もう一度保存してください。";
    return Notice{Notice::Kind::Error, std::string(kErrorCaption), std::move(text)};
}

Notice WriteFailureNotice(const IoError& error, bool oldFileKept) {
    std::string text =
        ComposeFileFailure({"ReadMeを保存できませんでした。", error,
                            oldFileKept ? "元のファイルは変更されていません。" : "",
                            "保存先のフォルダーがあるか、書き込めるかを確かめてから、\r\n"
                            "もう一度保存してください。別の場所にも保存できます。"});
    return Notice{Notice::Kind::Error, std::string(kErrorCaption), std::move(text)};
}

std::string UnmappableList(const std::vector<char32_t>& characters) {
    constexpr std::size_t kPerLine = 4;
    std::string list;
    // With 21 characters, 20 are listed in five lines of four and "、ほか1文字" follows on the last
    // line. An empty list gives an empty string.
    const std::size_t shown = std::min(characters.size(), kListedCharacters);
    for (std::size_t k = 0; k < shown; ++k) {
        if (k > 0) {
            // Four to a line, broken after the comma.
            list += k % kPerLine == 0 ? "、\r\n" : "、";
        }
        list += "「";
        // AppendUtf8 adds to the list in place, so the opening bracket has to be there already.
        cp932::AppendUtf8(characters[k], list);
        list += "」" + CodePoint(characters[k]);
    }
    if (characters.size() > shown) {
        list += "、ほか" + std::to_string(characters.size() - shown) + "文字";
    }
    return list;
}

std::string UnmappableQuestionText(std::string_view cannotWrite,
                                   const std::vector<char32_t>& characters) {
    // cannotWrite is a whole sentence from the caller, which lets the same list and question serve
    // for another file. Exactly one character selects the singular wording.
    return std::string(cannotWrite) + "\r\n" + UnmappableList(characters) + "\r\n" +
           (characters.size() == 1 ? "この文字" : "これらの文字") +
           "を「?」に置き換えて保存しますか？\r\n［いいえ］を選ぶと、何も保存しません。";
}

Question UnmappableQuestion(const std::vector<char32_t>& characters) {
    return Question{"保存できない文字",
                    UnmappableQuestionText(
                        "次の文字は、Shift_JIS（CP932）のReadMeに書き込めません。", characters),
                    Answer::No};
}

}  // namespace brevalo
