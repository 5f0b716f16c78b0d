#include "readme/OpenReadMe.h"

#include <utility>

#include "common/FileFailureText.h"
#include "fileutil/FilePieces.h"
#include "readme/ReadMeFile.h"

namespace brevalo {

namespace {

constexpr std::string_view kErrorCaption = "ReadMeを開けません";

// The file's decoded text, or nothing after telling the user why it cannot be opened.
std::optional<std::string> ReadText(const std::string& path, UserPrompts& prompts) {
    // Refused before a byte is read when larger than any ReadMe the program writes.
    Expected<FilePieces, IoError> file = FilePieces::Open(path, kMaxReadMeBytes);
    if (!file) {
        prompts.Tell(ReadFailureNotice(file.error()));
        return std::nullopt;
    }
    // Decoded as it is read: the file's bytes are never held beside the whole text.
    ReadMeDecoder decoder(file->size());
    for (;;) {
        Expected<std::string_view, IoError> piece = file->Next();
        if (!piece) {
            prompts.Tell(ReadFailureNotice(piece.error()));
            return std::nullopt;
        }
        if (piece->empty()) {
            break;
        }
        decoder.Append(*piece);
    }
    Expected<std::string, ReadMeParseFailure> text = decoder.Finish();
    if (!text) {
        prompts.Tell(ParseFailureNotice(path, text.error()));
        return std::nullopt;
    }
    return std::move(*text);
}

}  // namespace

Question OpenQuestion() {
    return Question{"開く", "保存したReadMeを開きます。\r\n今の内容は消えますが、よろしいですか？",
                    Answer::Yes};
}

Notice ReadFailureNotice(const IoError& error) {
    return Notice{Notice::Kind::Error, std::string(kErrorCaption),
                  "ReadMeを読み込めませんでした。\r\n" + FailurePlaceLines("ファイル", error) +
                      "\r\n今の内容はそのまま残っています。"};
}

Notice ParseFailureNotice(std::string_view path, const ReadMeParseFailure& failure) {
    return Notice{Notice::Kind::Error, std::string(kErrorCaption),
                  "このファイルはBrevaloで保存したReadMeとして読めませんでした。\r\nファイル: " +
                      std::string(path) + "\r\n" + std::to_string(failure.line) + "行目には" +
                      failure.expected + "が来るはずですが、\r\n" + failure.found +
                      "。\r\n今の内容はそのまま残っています。"};
}

std::optional<ReadMeFields> LoadReadMe(const std::string& path, UserPrompts& prompts) {
    std::optional<std::string> text = ReadText(path, prompts);
    if (!text) {
        return std::nullopt;
    }
    // The big texts stay in the file's text; the areas share it.
    Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMeText(std::move(*text));
    if (!fields) {
        prompts.Tell(ParseFailureNotice(path, fields.error()));
        return std::nullopt;
    }
    return std::move(*fields);
}

}  // namespace brevalo
