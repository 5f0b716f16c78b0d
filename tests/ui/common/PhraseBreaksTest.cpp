// Where a message's lines break: between Japanese phrases, and between characters only where
// a run has no phrase end, never against the line-breaking rules (a small kana, a long vowel
// mark or closing punctuation starting a line, an opening bracket ending one).
#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "ui/common/PhraseBreaks.h"

namespace brevalo::ui {
namespace {

struct BreakCase {
    const char* name;
    const char* text;
    int limit;  // in characters: every character is one wide
    const char* shown;
};

class PhraseBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PhraseBreaksTest, BreaksWhereJapaneseBreaks) {
    const auto width = [](const QString& line) { return static_cast<int>(line.size()); };
    EXPECT_EQ(BreakBetweenPhrases(QString::fromUtf8(GetParam().text), GetParam().limit, width)
                  .toStdString(),
              GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseBreaksTest,
    ::testing::Values(
        BreakCase{"FitsAsItIs", "保存先: a\nb", 10, "保存先: a\nb"},
        BreakCase{"AfterParticles", "今の内容はそのまま残っています。", 8,
                  "今の内容は\nそのまま\n残っています。"},
        BreakCase{"ParticleAfterClosingBracketStays",
                  "123行目には「【 ｲﾝｽﾄｰﾙ方法 】」の行が来るはずですが、空の行です。", 22,
                  "123行目には\n「【 ｲﾝｽﾄｰﾙ方法 】」の行が\n来るはずですが、空の行です。"},
        BreakCase{"AfterPunctuation",
                  "ReadMeを保存できませんでした。元のファイルは変更されていません。", 18,
                  "ReadMeを保存できませんでした。\n元のファイルは変更されていません。"},
        BreakCase{"PathAtSeparators", "ファイル: /home/taro/ドキュメント/ReadMe.txt", 18,
                  "ファイル: /home/taro/\nドキュメント/ReadMe.txt"},
        BreakCase{"OkuriganaIsNoPhraseEnd", "書き込めませんでした書き込めませんでした", 12,
                  "書き込めませんでした\n書き込めませんでした"},
        BreakCase{"RunWithoutPhraseEnd", "ああああああああああ", 4, "ああああ\nああああ\nああ"},
        BreakCase{"NoLongVowelMarkStartsALine", "アアアアーア", 4, "アアア\nアーア"},
        BreakCase{"NoOpeningBracketEndsALine", "あああ「ああ」", 4, "あああ\n「ああ」"},
        BreakCase{"ClosingBracketKeepsWhatFollows", "「あ」U+1F600、「い」U+1F601", 16,
                  "「あ」U+1F600、\n「い」U+1F601"},
        BreakCase{"SurrogatePairsStayWhole", "😀😀", 2, "😀\n😀"}),
    [](const ::testing::TestParamInfo<BreakCase>& tried) { return tried.param.name; });

}  // namespace
}  // namespace brevalo::ui
