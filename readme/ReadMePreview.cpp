/*
 * Composes a sheet into the CP932 bytes of its ReadMe and works out what was lost on the way.
 * PreviewReadMe encodes first; when some characters could not be written, it composes the same
 * sheet again as UTF-8, walks both texts side by side to find each substituted "?", and searches
 * the sheet's fields for where each character came from. MissingFacts looks at the sheet alone and
 * needs no composing. No state is kept between calls.
 */
#include "readme/ReadMePreview.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "codepage/Cp932.h"
#include "readme/ReadMeFile.h"
#include "readme/SheetDraft.h"
#include "readme/SheetFields.h"

namespace brevalo {

namespace {

// The code point at text[at], and the length of its UTF-8 sequence (1 for a stray byte).
std::pair<char32_t, std::size_t> CodePointAt(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // The lead byte alone decides the length, and 0x7F >> length below strips its marker bits. For
    // E3 81 82 the length is 3 and the value grows from 3 to 0xC1 to 0x3042 (あ).
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // A sequence cut short by the end of the text comes back as its first byte with length 1, so
    // the caller still moves forward and nothing past the end is read.
    if (byte < 0x80 || at + length > text.size()) {
        return {byte, 1};
    }
    char32_t value = byte & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return {value, length};
}

// The reverse of CodePointAt for well-formed text: U+20BB7 gives F0 A0 AE B7.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The "?" of the file that stand for unmappable characters: the composed text and the
// bytes go character by character side by side, as each character is written as one
// character of CP932 or one "?" (a byte no CP932 character uses inside it).
std::vector<std::size_t> MarksOf(std::string_view composed, std::string_view bytes,
                                 const std::vector<char32_t>& unmappable) {
    // A copy is sorted for the binary search, because the caller still needs the list in order of
    // first use for its notes.
    std::vector<char32_t> sorted = unmappable;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> marks;
    std::size_t c = 0;
    std::size_t b = 0;
    while (c < composed.size() && b < bytes.size()) {
        const auto [wanted, wantedLength] = CodePointAt(composed, c);
        if (bytes[b] == '?' && std::binary_search(sorted.begin(), sorted.end(), wanted)) {
            marks.push_back(b);
        }
        c += wantedLength;
        b += Cp932CharLength(static_cast<unsigned char>(bytes[b]));
    }
    return marks;
}

bool Blank(std::string_view text) {
    // The search goes by bytes, so the full-width space adds E3 and 80 to the set; in valid UTF-8
    // those two alone can form only that space. Empty text is blank as well.
    return text.find_first_not_of(" \t\r\n　") == std::string_view::npos;
}

bool Reachable(bool checked, std::string_view address) {
    return checked && !Blank(address) && address != kBlankAddress;
}

}  // namespace

Expected<ReadMePreview, CutLineFailure> PreviewReadMe(const ReadMeSheet& sheet,
                                                      std::string_view cutLine1,
                                                      std::string_view cutLine2) {
    Expected<cp932::EncodeResult, ComposeFailure> encoded = EncodeReadMe(sheet, cutLine1, cutLine2);
    if (!encoded && std::holds_alternative<TemplateFailure>(encoded.error())) {
        // A template no longer readable shows as the empty area its page will show.
        encoded = EncodeReadMe(WithTemplatesAsText(sheet), cutLine1, cutLine2);
    }
    if (!encoded) {
        // std::get throws for any other kind of failure, so this relies on the second encoding
        // leaving only a cut-line failure.
        return MakeUnexpected(std::get<CutLineFailure>(encoded.error()));
    }
    ReadMePreview preview;
    preview.bytes = std::move(encoded->bytes);
    if (encoded->unmappable.empty()) {
        return preview;
    }
    // Only a sheet with such characters pays for its text a second time.
    const ReadMeSheet asText = WithTemplatesAsText(sheet);
    // This must be the same content and cut lines as the encoded text, or the two walks in MarksOf
    // drift apart. If it fails, the marks stay empty but the notes are still made.
    const Expected<std::string, CutLineFailure> composed =
        ComposeReadMeText(asText, cutLine1, cutLine2);
    if (composed) {
        preview.marks = MarksOf(*composed, preview.bytes, encoded->unmappable);
    }
    for (char32_t character : encoded->unmappable) {
        UnmappableNote note{character, {}};
        const std::string needle = Utf8Of(character);
        for (const SheetField& field : kSheetFields) {
            const auto* member = std::get_if<std::string ReadMeSheet::*>(&field.member);
            // Captions are compared because two fields may share one, which the note should name
            // once. Check boxes and drop-downs hold no plain string and are skipped.
            if (member != nullptr && (asText.*(*member)).find(needle) != std::string::npos &&
                std::find(note.fields.begin(), note.fields.end(), field.caption) ==
                    note.fields.end()) {
                note.fields.push_back(field.caption);
            }
        }
        preview.notes.push_back(std::move(note));
    }
    return preview;
}

std::size_t Cp932CharLength(unsigned char byte) {
    // Bytes 0xA0 to 0xDF, half-width katakana among them, lie between the two lead ranges and
    // stand alone.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
}

std::vector<std::string> MissingFacts(const ReadMeSheet& sheet) {
    std::vector<std::string> missing;
    for (const auto& [text, caption] :
         {std::pair{&sheet.txtSoftName, "ソフト名"}, std::pair{&sheet.txtVersion, "バージョン"},
          std::pair{&sheet.txtMaker, "作者"}, std::pair{&sheet.txtConfirm, "動作確認OS"}}) {
        if (Blank(*text)) {
            missing.push_back(std::string(caption) + "が空です。");
        }
    }
    if (!Reachable(IsChecked(sheet.chkWWW), sheet.txtWWW) &&
        !Reachable(IsChecked(sheet.chkSupport), sheet.txtSupport) &&
        !Reachable(IsChecked(sheet.chkMail), sheet.txtMail)) {
        missing.push_back(
            "作者への連絡先（ホームページ、サポートページ、メールアドレス）がありません。");
    }
    return missing;
}

std::string UnmappableNoteText(const UnmappableNote& note) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(note.character));
    std::string text = "「" + Utf8Of(note.character) + "」(" + code + ") は「?」になります";
    if (!note.fields.empty()) {
        text += "（";
        for (std::size_t i = 0; i < note.fields.size(); ++i) {
            text += (i > 0 ? "、" : "") + std::string(note.fields[i]);
        }
        text += "）";
    }
    return text;
}

}  // namespace brevalo
