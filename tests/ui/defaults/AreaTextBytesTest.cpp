// An edited template area's text made into CP932 straight from its UTF-16: the very bytes
// and list of characters CP932 cannot hold that its sheet text gives through EncodeTemplate.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "settings/TemplateFile.h"
#include "ui/common/TextConversion.h"

namespace brevalo::ui {
namespace {

QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (const char16_t unit : units) {
        text += QChar(unit);
    }
    return text;
}

// Lines of kana whose UTF-8 reaches just past the 64 KiB pieces, with what is given at the
// cut: the text before it is 3-byte characters, so the cut falls at each place in turn.
QString AroundTheCut(int shift, const QString& atTheCut) {
    return QString(21845 - shift, QChar(u'あ')) + QString(shift, QChar(u'a')) + atTheCut +
           QString(100, QChar(u'い'));
}

TEST(AreaTextBytes, AreTheBytesOfItsSheetText) {
    const QString kPair = Units({0xD83D, 0xDE00});  // U+1F600
    struct Case {
        const char* what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"ASCII", QStringLiteral("Setup.exe を実行")},
        {"line ends of every kind", QString::fromUtf8("一\r\n二\n三\r四\r\r\n五\n\r六")},
        {"separators", QString::fromUtf8("一") + Units({0x2028}) + QString::fromUtf8("二") +
                           Units({0x2029, u'\r', 0x2028, u'\n'})},
        {"CP932 cannot hold", QString::fromUtf8("♥ € ♥ 価格")},
        {"input-method neighbours", Units({0x301C, 0x2212, 0x2016, 0x00A2, 0x2014})},
        {"a surrogate pair", QStringLiteral("a") + kPair + QStringLiteral("b")},
        {"lone surrogates", Units({0xD800, u'a', 0xDC00, 0xDBFF, 0xD800, 0xDFFF, 0xD83D})},
        {"replacement character", Units({0xFFFD, u'x'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cp932::EncodeResult sheet = EncodeTemplate(MultiLineFromQt(c.text));
        const std::u16string_view units(QStringView(c.text).utf16(),
                                        static_cast<std::size_t>(c.text.size()));
        const cp932::EncodeResult area = EncodeTemplateUtf16(units);
        EXPECT_EQ(area.bytes, sheet.bytes);
        EXPECT_EQ(area.unmappable, sheet.unmappable);
    }
    // Each of these at each place of a piece's end.
    for (const QString& atTheCut : {QStringLiteral("\r\n"), QStringLiteral("\r"), kPair,
                                    Units({0xD800}), QString::fromUtf8("♥\r\n")}) {
        for (int shift = 0; shift < 4; ++shift) {
            SCOPED_TRACE(shift);
            const QString text = AroundTheCut(shift, atTheCut);
            const std::u16string_view units(QStringView(text).utf16(),
                                            static_cast<std::size_t>(text.size()));
            const cp932::EncodeResult area = EncodeTemplateUtf16(units);
            const cp932::EncodeResult sheet = EncodeTemplate(MultiLineFromQt(text));
            EXPECT_EQ(area.bytes, sheet.bytes);
            EXPECT_EQ(area.unmappable, sheet.unmappable);
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
