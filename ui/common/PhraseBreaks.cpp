#include "ui/common/PhraseBreaks.h"

#include <QStringList>

namespace brevalo::ui {

namespace {

bool IsIn(QChar c, const char16_t* set) {
    for (const char16_t* at = set; *at != 0; ++at) {
        if (c.unicode() == *at) {
            return true;
        }
    }
    return false;
}

// Japanese line-breaking rules: what never starts a line, what never ends one.
constexpr char16_t kNoLineStart[] =
    u"、。，．・：；？！ー」』）】］〕〉》｝)]}’”ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    u"ゝゞヽヾ々､｡｣ｰｧｨｩｪｫｬｭｮｯ,.:;?!%";
constexpr char16_t kNoLineEnd[] = u"「『（【［〔〈《｛([{‘“";
// A closing bracket is none: what follows it belongs to it (「…」の行, 「😀」U+1F600).
constexpr char16_t kPhraseEnds[] = u"、。，．？！ 　/\\";
constexpr char16_t kOpening[] = u"「『（【［〔〈《｛([{";
// Particles, the conjunctive て and ば and the past た: a single kana after a word that is one
// of them ends a phrase before the next word (文章の|ファイル).
constexpr char16_t kParticles[] = u"はがをにでともへやかてばた";

// A kanji, katakana (full- or half-width) or Latin letter or digit (full- or half-width).
bool StartsWord(QChar c) {
    const char16_t u = c.unicode();
    return c.script() == QChar::Script_Han || (u >= 0x30A1 && u <= 0x30FA) ||
           (u >= 0xFF66 && u <= 0xFF9D) || (c.isLetterOrNumber() && u < 0x3000) ||
           (u >= 0xFF10 && u <= 0xFF5A);
}

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\u3000';
}

// The spaces at a break are dropped, so what ends the line is the character before them.
bool MayBreak(const QString& line, qsizetype at) {
    const QChar after = line[at];
    qsizetype last = at - 1;
    while (last > 0 && IsSpace(line[last])) {
        --last;
    }
    return !after.isLowSurrogate() && !IsIn(after, kNoLineStart) && !IsIn(line[last], kNoLineEnd);
}

bool IsHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

bool EndsPhrase(const QString& line, qsizetype at) {
    const QChar before = line[at - 1];
    const QChar after = line[at];
    if (IsIn(after, kOpening)) {
        return true;
    }
    if (IsIn(before, kPhraseEnds)) {
        return true;
    }
    if (!IsHiragana(before)) {
        return false;
    }
    qsizetype run = 1;
    while (at - run - 1 >= 0 && IsHiragana(line[at - run - 1])) {
        ++run;
    }
    // は and を after a word end its phrase whatever follows (内容は|そのまま).
    if (run == 1 && IsIn(before, u"はを") && at >= 2 && !IsHiragana(line[at - 2])) {
        return true;
    }
    if (!StartsWord(after)) {
        return false;
    }
    // Before a word a run of kana ends a phrase (入れた|文章, ファイルの|場所), except the
    // single kana inside a compound (書き込め, 取り消し), which no particle is.
    return run >= 2 || IsIn(before, kParticles);
}

QString TrimmedEnd(QString line) {
    while (!line.isEmpty() && IsSpace(line.back())) {
        line.chop(1);
    }
    return line;
}

}  // namespace

QString BreakBetweenPhrases(const QString& text, int limit,
                            const std::function<int(const QString&)>& width) {
    QStringList shown;
    for (QString rest : text.split(u'\n')) {
        while (width(TrimmedEnd(rest)) > limit) {
            qsizetype phrase = 0;
            qsizetype character = 0;
            for (qsizetype at = 1; at < rest.size(); ++at) {
                if (!MayBreak(rest, at)) {
                    continue;
                }
                if (width(TrimmedEnd(rest.left(at))) > limit) {
                    break;
                }
                character = at;
                if (EndsPhrase(rest, at)) {
                    phrase = at;
                }
            }
            // A run with no phrase end that fits is broken between characters; a single
            // character wider than the limit still takes a line of its own.
            qsizetype at = phrase > 0 ? phrase : character;
            if (at == 0) {
                at = rest.size() > 1 && rest[1].isLowSurrogate() ? 2 : 1;
            }
            shown << TrimmedEnd(rest.left(at));
            rest = rest.mid(at);
        }
        shown << rest;
    }
    return shown.join(u'\n');
}

}  // namespace brevalo::ui
