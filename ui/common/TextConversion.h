#pragma once
// Between Qt's text and the core's UTF-8 text with "\r\n" line breaks. A caption written in
// the Qt code is a QStringLiteral; ToQt is for text that comes from the core.

#include <QString>

#include <string>
#include <string_view>

namespace brevalo::ui {

QString ToQt(std::string_view utf8);
std::string FromQt(const QString& text);

// The amount field shows the backslash of the sheet as the yen sign U+00A5, as a Japanese
// Windows font draws the byte 0x5C; taken back, the yen sign is the sheet's backslash again,
// so the saved bytes do not change.
QString YenSignShown(QString text);
QString YenSignTaken(QString text);

// A multi-line widget's text with "\r\n" between lines (whatever break the widget uses).
std::string MultiLineFromQt(const QString& text);
// Core multi-line text ("\r\n" or "\n") for a widget ("\n").
QString MultiLineToQt(std::string_view text);

}  // namespace brevalo::ui
