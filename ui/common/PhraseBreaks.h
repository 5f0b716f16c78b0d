#pragma once
// Breaks the lines of a message so that each fits a width, between Japanese phrases: after
// punctuation and spaces, before opening brackets, after a path's separator, after は and を
// that follow a word, and where a run of kana ends before a kanji, katakana or Latin word (a
// single kana only when it is a particle, so 書き込め stays whole). A run with no such point
// is broken between two characters, never before a small kana, a long vowel mark or closing
// punctuation, nor after an opening bracket.

#include <QString>

#include <functional>

namespace brevalo::ui {

// The text with line breaks added ("\n"); its own line breaks stay where they are. width
// tells how wide a line is drawn.
QString BreakBetweenPhrases(const QString& text, int limit,
                            const std::function<int(const QString&)>& width);

}  // namespace brevalo::ui
