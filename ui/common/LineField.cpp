#include "ui/common/LineField.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QValidator>

#include <utility>

namespace brevalo::ui {

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

class LineValidator : public QValidator {
public:
    LineValidator(QLineEdit* box, int limit, std::function<void()> tooLong)
        : QValidator(box), m_box(box), m_limit(limit), m_tooLong(std::move(tooLong)) {
        // The text before each change, to tell a paste from a typed character.
        m_before = box->text();
        QObject::connect(box, &QLineEdit::textChanged, this,
                         [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int& pos) const override {
        QString line;
        line.reserve(input.size());
        int cursor = pos;
        for (qsizetype at = 0; at < input.size(); ++at) {
            if (input[at] == u'\r' && at + 1 < input.size() && input[at + 1] == u'\n') {
                // CR LF is one break: one space.
                if (at < pos) {
                    --cursor;
                }
                continue;
            }
            line += IsLineBreak(input[at]) ? QChar(u' ') : input[at];
        }
        input = line;
        pos = cursor;
        if (m_limit > 0 && input.size() > m_limit) {
            if (m_tooLong && m_box->hasFocus() && input.size() - m_before.size() > 1) {
                QMetaObject::invokeMethod(m_box, m_tooLong, Qt::QueuedConnection);
            }
            return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    int m_limit;
    std::function<void()> m_tooLong;
    QString m_before;
};

}  // namespace

void MakeOneLine(QLineEdit* box) {
    delete box->validator();
    box->setValidator(new LineValidator(box, 0, {}));
}

void LimitLength(QLineEdit* box, int limit, std::function<void()> tooLong) {
    delete box->validator();
    box->setValidator(new LineValidator(box, limit, std::move(tooLong)));
}

}  // namespace brevalo::ui
