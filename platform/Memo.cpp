#include "platform/Memo.h"

namespace
{
const QString crlf = QStringLiteral("\r\n");

// Every line break (CR LF, LF or CR) as CR LF, and no break at the end. A text that already has only
// CR LF breaks is returned as it is, without a copy.
QString withCrLfBreaks(const QString& text)
{
    bool clean = true;
    const int size = text.size();
    for (int i = 0; i < size && clean; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r'))
            clean = i + 1 < size && text.at(i + 1) == QLatin1Char('\n') && i + 2 < size;
        else if (c == QLatin1Char('\n'))
            clean = i > 0 && text.at(i - 1) == QLatin1Char('\r');
        if (c == QLatin1Char('\r'))
            ++i;
    }
    if (clean)
        return text;
    QString result;
    result.reserve(size + size / 32);
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (i + 1 < size)
                result += crlf;
        } else {
            result += c;
        }
    }
    return result;
}
} // namespace

Memo::Memo(QWidget* parent)
    : QWidget(parent)
{
    setVisible(false);
}

void Memo::Clear()
{
    m_text.clear();
    m_empty = true;
}

void Memo::addLine(const QString& line)
{
    QString cleaned = line;
    cleaned.remove(QChar(QChar::Null));
    if (m_empty)
        m_text = cleaned;
    else
        m_text += crlf + cleaned;
    m_empty = false;
}

QString Memo::text() const
{
    return m_text;
}

void Memo::setText(const QString& text)
{
    m_text = withCrLfBreaks(text);
    m_empty = text.isEmpty();
}
