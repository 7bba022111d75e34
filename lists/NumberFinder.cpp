#include "lists/NumberFinder.h"

#include <QString>

namespace
{
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLatin(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What may stand between groups of three digits.
bool isGroupSeparator(QChar c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u2007' || c == u'\u2009' || c == u'\u202F' || c == u'-';
}

qsizetype runEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

qsizetype runStart(QStringView text, qsizetype to)
{
    while (to > 0 && isDigit(text[to - 1]))
        --to;
    return to;
}

// Three groups of three digits at `start`, joined by one separator, with no group around them.
bool groupedAt(QStringView text, qsizetype start, qsizetype& end)
{
    const qsizetype size = text.size();
    if (start + 11 > size || runEnd(text, start) != start + 3)
        return false;
    const QChar separator = text[start + 3];
    if (!isGroupSeparator(separator) || text[start + 7] != separator || runEnd(text, start + 4) != start + 7
        || runEnd(text, start + 8) != start + 11)
        return false;
    if (start >= 2 && text[start - 1] == separator && isDigit(text[start - 2]))
        return false; // "1 290 000 118"
    if (start + 12 < size && text[start + 11] == separator && isDigit(text[start + 12]))
        return false; // "290 000 118 000"
    end = start + 11;
    return true;
}

// A decimal point or comma with digits on the other side that do not make a number of their own.
bool inDecimal(QStringView text, qsizetype start, qsizetype end)
{
    if (end + 1 < text.size() && (text[end] == u',' || text[end] == u'.') && isDigit(text[end + 1])
        && runEnd(text, end + 1) - (end + 1) != 9)
        return true;
    return start >= 2 && (text[start - 1] == u',' || text[start - 1] == u'.') && isDigit(text[start - 2])
           && (start - 1) - runStart(text, start - 1) != 9;
}

// An IBAN ("BY13NBRB3600900000002Z00AB00"): the letters and digits around the number.
bool inAccount(QStringView text, qsizetype start, qsizetype end)
{
    qsizetype first = start;
    while (first > 0 && (isLatin(text[first - 1]) || isDigit(text[first - 1])))
        --first;
    qsizetype last = end;
    while (last < text.size() && (isLatin(text[last]) || isDigit(text[last])))
        ++last;
    return last - first >= 15 && isLatin(text[first]) && isLatin(text[first + 1]) && isDigit(text[first + 2])
           && isDigit(text[first + 3]);
}

// Words after which nine digits are something other than a taxpayer number. Not "ИНН": a Russian one
// has ten or twelve digits, so nine after it are a Belarusian number called by the Russian name.
bool namesOtherNumber(const QString& word)
{
    static const QStringList starts = {QStringLiteral("тел"),     QStringLiteral("моб"),      QStringLiteral("факс"),
                                       QStringLiteral("phone"),   QStringLiteral("tel"),      QStringLiteral("fax"),
                                       QStringLiteral("договор"), QStringLiteral("контракт"), QStringLiteral("account"),
                                       QStringLiteral("iban")};
    static const QStringList words = {QStringLiteral("р/с"),   QStringLiteral("р/сч"),  QStringLiteral("с/с"),
                                      QStringLiteral("сч"),    QStringLiteral("счет"),  QStringLiteral("счета"),
                                      QStringLiteral("счету"), QStringLiteral("кпп"),   QStringLiteral("бик"),
                                      QStringLiteral("bic"),   QStringLiteral("swift"), QStringLiteral("окпо"),
                                      QStringLiteral("огрн"),  QStringLiteral("мфо")};
    if (words.contains(word))
        return true;
    for (const QString& start : starts) {
        if (word.startsWith(start))
            return true;
    }
    return false;
}

// What stands right before the number: a phone's country code, or a word naming another number.
bool afterOtherLabel(QStringView text, qsizetype start)
{
    qsizetype i = start;
    const auto isFiller = [](QChar c) {
        return c.isSpace() || c == u':' || c == u'.' || c == u'№' || c == u'#' || c == u'-' || c == u'(' || c == u')';
    };
    while (i > 0 && isFiller(text[i - 1]))
        --i;
    if (i > 0 && text[i - 1] == u'+')
        return true;
    if (i >= 4 && text.mid(i - 4, 4) == u"+375")
        return true;
    qsizetype wordStart = i;
    while (wordStart > 0 && (text[wordStart - 1].isLetter() || text[wordStart - 1] == u'/'))
        --wordStart;
    QString word = text.mid(wordStart, i - wordStart).toString().toLower();
    word.replace(u'ё', u'е');
    return !word.isEmpty() && namesOtherNumber(word);
}
} // namespace

namespace NumberFinder
{
QStringList numbersIn(QStringView text)
{
    QStringList numbers;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = runEnd(text, start);
        QString digits;
        if (end - start == 9) {
            digits = text.mid(start, 9).toString();
        } else if (groupedAt(text, start, end)) {
            digits = text.mid(start, 3).toString();
            digits.append(text.mid(start + 4, 3)).append(text.mid(start + 8, 3));
        } else {
            i = end;
            continue;
        }
        i = end;
        if (digits == u"000000000" || inDecimal(text, start, end) || inAccount(text, start, end)
            || afterOtherLabel(text, start))
            continue;
        numbers << digits;
    }
    return numbers;
}

bool namesNumberColumn(QStringView header)
{
    QString text = header.trimmed().toString().toLower();
    text.replace(u'ё', u'е');
    if (text.size() > 40)
        return false;
    for (QChar c : text) {
        if (c.isDigit())
            return false;
    }
    static const QStringList names = {QStringLiteral("унп"), QStringLiteral("unp"), QStringLiteral("учетный номер")};
    for (const QString& name : names) {
        if (text.startsWith(name) && (text.size() == name.size() || !text[name.size()].isLetterOrNumber()))
            return true;
    }
    return false;
}
} // namespace NumberFinder
