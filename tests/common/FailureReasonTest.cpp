// The reasons a message gives for a failed file operation: the program's Japanese text for
// the common errno values and Windows error codes, the system's text for the rest.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/FailureReason.h"
#include "common/FileFailureText.h"
#include "fileutil/FileIo.h"
#include "fileutil/TempFolder.h"

namespace brevalo {
namespace {

TEST(FailureReason, CommonErrnoValuesHaveJapaneseReasons) {
    const struct {
        int err;
        std::string_view reason;
    } cases[] = {
        {ENOENT, "ファイルが見つかりません"},
        {ENOTDIR, "フォルダーが見つかりません"},
        {EACCES, "アクセスが拒否されました（権限がありません）"},
        {EPERM, "アクセスが拒否されました（権限がありません）"},
        {EROFS, "読み取り専用のため書き込めません"},
        {ENOSPC, "ディスクの空き容量が足りません"},
        {EISDIR, "同じ名前のフォルダーがあります"},
        {ENAMETOOLONG, "ファイル名またはパスが長すぎます"},
        {EBUSY, "ほかのプログラムがファイルを使用中です"},
#ifdef ETXTBSY
        {ETXTBSY, "ほかのプログラムがファイルを使用中です"},
#endif
#ifdef EDQUOT
        {EDQUOT, "ディスクの空き容量が足りません"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(ReasonForErrno(c.err, "system text"), c.reason);
    }
}

TEST(FailureReason, CommonWindowsErrorCodesHaveJapaneseReasons) {
    const struct {
        std::uint32_t code;
        FailureKind kind;
    } cases[] = {
        {2, FailureKind::NotFound},       {3, FailureKind::PathNotFound},
        {161, FailureKind::PathNotFound}, {5, FailureKind::AccessDenied},
        {19, FailureKind::ReadOnly},      {6009, FailureKind::ReadOnly},
        {39, FailureKind::DiskFull},      {112, FailureKind::DiskFull},
        {206, FailureKind::NameTooLong},  {267, FailureKind::IsFolder},
        {32, FailureKind::InUse},         {33, FailureKind::InUse},
        {1224, FailureKind::InUse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KindOfWindowsError(c.code), c.kind);
        EXPECT_EQ(ReasonForWindowsError(c.code, "system text"), ReasonText(c.kind));
    }
}

TEST(FailureReason, OtherReasonsKeepTheSystemsTextOrTheirNumber) {
    EXPECT_EQ(ReasonForErrno(EINVAL, "Invalid argument"), "Invalid argument");
    EXPECT_EQ(ReasonForErrno(EINVAL, ""), "不明なエラー（errno " + std::to_string(EINVAL) + "）");
    EXPECT_EQ(ReasonForWindowsError(87, "パラメーターが間違っています"),
              "パラメーターが間違っています");
    EXPECT_EQ(ReasonForWindowsError(87, ""), "不明なエラー（Windows エラー 87）");
}

TEST(FailureReason, TheFileCallsGiveTheJapaneseReason) {
    test::TempFolder folder;
    const auto missing = ReadWholeFile(folder.PathOf("missing.sav"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().reason, "ファイルが見つかりません");
    // A folder where the file should go, as a template file's name taken by a folder.
    std::filesystem::create_directory(folder.PathOf("taken.sav"));
    const IoStatus folderInTheWay = WriteFileAtomically(folder.PathOf("taken.sav"), "x");
    ASSERT_TRUE(folderInTheWay.failed());
    EXPECT_EQ(folderInTheWay.error().reason, "同じ名前のフォルダーがあります");
    const IoStatus noFolder = WriteFileAtomically(folder.PathOf("missing/readme.txt"), "x");
    ASSERT_TRUE(noFolder.failed());
    EXPECT_EQ(noFolder.error().reason, "フォルダーが見つかりません");
}

TEST(FileFailureText, SaysWhatFailedWhichFileWhyWhatWasKeptAndWhatToDo) {
    const IoError error{"/home/taro/ReadMe.txt", "ディスクの空き容量が足りません"};
    EXPECT_EQ(
        ComposeFileFailure({"保存できませんでした。", error, "元のまま。", "空けてください。"}),
        "保存できませんでした。\r\n保存先: /home/taro/ReadMe.txt\r\n"
        "理由: ディスクの空き容量が足りません\r\n元のまま。\r\n空けてください。");
    EXPECT_EQ(ComposeFileFailure({"保存できませんでした。", error, "", "空けてください。"}),
              "保存できませんでした。\r\n保存先: /home/taro/ReadMe.txt\r\n"
              "理由: ディスクの空き容量が足りません\r\n空けてください。");
}

}  // namespace
}  // namespace brevalo
