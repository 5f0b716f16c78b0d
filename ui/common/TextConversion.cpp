/*
 * Converts between QString and UTF-8 strings, bringing line breaks to "\n" for a widget and to
 * "\r\n" on the way back.
 */
#include "ui/common/TextConversion.h"

namespace brevalo::ui {

QString ToQt(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString YenSignShown(QString text) {
    return text.replace(QChar(u'\\'), QChar(0x00A5));
}

// A yen sign the user typed becomes a backslash as well, since nothing tells it from a shown one.
QString YenSignTaken(QString text) {
    return text.replace(QChar(0x00A5), QChar(u'\\'));
}

std::string MultiLineFromQt(const QString& text) {
    QString lines = text;
    // Pairs go first: were a lone "\r" replaced before them, "a\r\nb" would gain an empty line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    lines.replace(QChar(0x2029), QChar(u'\n'));  // paragraph separator of rich-edit widgets
    lines.replace(QChar(0x2028), QChar(u'\n'));  // line separator
    // Only "\n" is left by now, so no "\r" is doubled.
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQt(lines);
}

QString MultiLineToQt(std::string_view text) {
    QString lines = ToQt(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    return lines;
}

}  // namespace brevalo::ui
