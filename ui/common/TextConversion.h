#pragma once
// Between Qt's text and the core's UTF-8 text with "\r\n" line breaks.

#include <QString>

#include <string>
#include <string_view>

namespace brevalo::ui {

QString ToQt(std::string_view utf8);
std::string FromQt(const QString& text);

// A multi-line widget's text with "\r\n" between lines (whatever break the widget uses).
std::string MultiLineFromQt(const QString& text);
// Core multi-line text ("\r\n" or "\n") for a widget ("\n").
QString MultiLineToQt(std::string_view text);

}  // namespace brevalo::ui
