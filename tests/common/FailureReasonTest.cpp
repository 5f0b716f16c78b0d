// The reasons a message gives for a failed file operation: the program's Japanese text for
// the common errno values and Windows error codes, the text of its class for the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
        EXPECT_EQ(ReasonForErrno(c.err), c.reason);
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
        EXPECT_EQ(ReasonForWindowsError(c.code), ReasonText(c.kind));
    }
}

// The system's text is in the system's language; every other code gets its class's Japanese
// text with the code in brackets, and no ASCII letter outside them.
TEST(FailureReason, EveryOtherCodeHasItsClassesJapaneseTextAndItsNumber) {
    // The numbers differ between C libraries (ELOOP is 40 on glibc, 114 on mingw-w64), so the
    // expected number is the constant's own.
    const struct {
        int err;
        std::string_view classText;
    } errnoCases[] = {
        {EIO, "ディスクまたは装置の入出力エラーです"},
        {EINTR, "処理が中断されました"},
        {EMFILE, "システムの資源（メモリーや開けるファイルの数）が足りません"},
        {ELOOP, "リンクをたどれません（循環しているか、壊れています）"},
        {EINVAL, "このファイルやドライブではできない操作です"},
        {ETIMEDOUT, "ネットワーク上のファイルに届きません"},
        {4242, "ファイルの操作に失敗しました"},
    };
    for (const auto& c : errnoCases) {
        EXPECT_EQ(ReasonForErrno(c.err),
                  std::string(c.classText) + "（エラー番号 " + std::to_string(c.err) + "）");
    }
    const struct {
        std::uint32_t code;
        std::string_view reason;
    } windowsCases[] = {
        {1117, "ディスクまたは装置の入出力エラーです（エラーコード 1117）"},
        {87, "このファイルやドライブではできない操作です（エラーコード 87）"},
        {1175, "このファイルやドライブではできない操作です（エラーコード 1175）"},
        {99999, "ファイルの操作に失敗しました（エラーコード 99999）"},
    };
    for (const auto& c : windowsCases) {
        EXPECT_EQ(ReasonForWindowsError(c.code), c.reason);
    }
    for (int err = 1; err < 200; ++err) {
        const std::string reason = ReasonForErrno(err);
        const std::string outside = reason.substr(0, reason.find("（"));
        EXPECT_EQ(std::count_if(outside.begin(), outside.end(),
                                [](unsigned char c) { return std::isalpha(c) != 0; }),
                  0)
            << reason;
    }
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
        "理由: ディスクの空き容量が足りません。\r\n元のまま。\r\n空けてください。");
    EXPECT_EQ(ComposeFileFailure({"保存できませんでした。", error, "", "空けてください。"}),
              "保存できませんでした。\r\n保存先: /home/taro/ReadMe.txt\r\n"
              "理由: ディスクの空き容量が足りません。\r\n空けてください。");
    // A reason that is a sentence already gets no second stop.
    EXPECT_EQ(ReasonLine("読めません。"), "理由: 読めません。");
}

}  // namespace
}  // namespace brevalo
