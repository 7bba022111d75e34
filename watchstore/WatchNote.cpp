/*
 * Tidies a note's text, counts its characters and words the refusal of one that is too long.
 */
#include "watchstore/WatchNote.h"

namespace WatchNote
{
QString cleaned(const QString& note)
{
    QString text = note;
    // Pairs go first, or each would become two line ends below: "a\r\nb\rc" gives "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        const bool control = unit < 0x20 || (unit >= 0x7f && unit < 0xa0);
        if (control && unit != u'\n' && unit != u'\t')
            c = QLatin1Char(unit == u'\r' ? '\n' : ' ');
    }
    return text.trimmed();
}

int length(const QString& note)
{
    int count = 0;
    for (qsizetype i = 0; i < note.size(); ++i) {
        // A high half followed by its low half is skipped and the low one counted, so an emoji of
        // two units gives 1. A stray half counts as 1.
        if (!(note.at(i).isHighSurrogate() && i + 1 < note.size() && note.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count;
}

QString problem(const QString& note)
{
    const int chars = length(note);
    if (chars <= maxChars)
        return QString();
    return QStringLiteral("Заметка не сохранена — в ней %1 знаков, а можно не больше %2. Сократите её и сохраните ещё "
                          "раз.")
        .arg(chars)
        .arg(maxChars);
}
} // namespace WatchNote
