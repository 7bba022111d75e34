#include "lists/NumberFinder.h"

#include <QString>

#include <algorithm>

using NumberFinder::NotANumber;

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
    end = start + 11;
    return true;
}

// A group of one to three digits joined to the grouped number by its separator makes it part of a
// longer amount ("1 290 000 118", "290 000 118 000"); a longer run there is a number of its own
// ("191000015 191 000 030").
bool groupedInAmount(QStringView text, qsizetype start, qsizetype end)
{
    const QChar separator = text[start + 3];
    if (start >= 2 && text[start - 1] == separator && isDigit(text[start - 2])
        && start - 1 - runStart(text, start - 1) <= 3)
        return true;
    return end + 1 < text.size() && text[end] == separator && isDigit(text[end + 1])
           && runEnd(text, end + 1) - (end + 1) <= 3;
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
std::optional<NotANumber> namesOtherNumber(const QString& word)
{
    using R = NotANumber;
    static const QList<QPair<QString, R>> starts = {
        {QStringLiteral("тел"), R::Phone},         {QStringLiteral("моб"), R::Phone},
        {QStringLiteral("факс"), R::Phone},        {QStringLiteral("phone"), R::Phone},
        {QStringLiteral("tel"), R::Phone},         {QStringLiteral("fax"), R::Phone},
        {QStringLiteral("договор"), R::OtherCode}, {QStringLiteral("контракт"), R::OtherCode},
        {QStringLiteral("account"), R::Account},   {QStringLiteral("iban"), R::Account}};
    static const QList<QPair<QString, R>> words = {
        {QStringLiteral("р/с"), R::Account},     {QStringLiteral("р/сч"), R::Account},
        {QStringLiteral("с/с"), R::Account},     {QStringLiteral("сч"), R::Account},
        {QStringLiteral("счет"), R::Account},    {QStringLiteral("счета"), R::Account},
        {QStringLiteral("счету"), R::Account},   {QStringLiteral("кпп"), R::OtherCode},
        {QStringLiteral("бик"), R::OtherCode},   {QStringLiteral("bic"), R::OtherCode},
        {QStringLiteral("swift"), R::OtherCode}, {QStringLiteral("окпо"), R::OtherCode},
        {QStringLiteral("огрн"), R::OtherCode},  {QStringLiteral("мфо"), R::OtherCode}};
    for (const auto& [name, reason] : words) {
        if (word == name)
            return reason;
    }
    for (const auto& [start, reason] : starts) {
        if (word.startsWith(start))
            return reason;
    }
    return std::nullopt;
}

// What stands right before the number: a phone's country code, or a word naming another number.
std::optional<NotANumber> afterOtherLabel(QStringView text, qsizetype start)
{
    qsizetype i = start;
    const auto isFiller = [](QChar c) {
        return c.isSpace() || c == u':' || c == u'.' || c == u'№' || c == u'#' || c == u'-' || c == u'(' || c == u')';
    };
    while (i > 0 && isFiller(text[i - 1]))
        --i;
    if (i > 0 && text[i - 1] == u'+')
        return NotANumber::Phone;
    if (i >= 4 && text.mid(i - 4, 4) == u"+375")
        return NotANumber::Phone;
    qsizetype wordStart = i;
    while (wordStart > 0 && (text[wordStart - 1].isLetter() || text[wordStart - 1] == u'/'))
        --wordStart;
    QString word = text.mid(wordStart, i - wordStart).toString().toLower();
    word.replace(u'ё', u'е');
    if (word.isEmpty())
        return std::nullopt;
    return namesOtherNumber(word);
}

// Why a nine-digit candidate at [start, end) is no taxpayer number, if it is none.
std::optional<NotANumber> rejection(QStringView text, QStringView digits, qsizetype start, qsizetype end)
{
    if (digits == u"000000000")
        return NotANumber::Zeros;
    if (inDecimal(text, start, end))
        return NotANumber::Amount;
    if (inAccount(text, start, end))
        return NotANumber::Account;
    return afterOtherLabel(text, start);
}

// A phone written in groups ("+375 29 123-45-67") has no nine-digit run; its plus sign tells it.
bool looksLikePhone(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.startsWith(u'+') || trimmed.startsWith(u"тел", Qt::CaseInsensitive);
}
} // namespace

namespace NumberFinder
{
NumberScan scan(QStringView text)
{
    NumberScan result;
    std::optional<NotANumber> rejected; // of a nine-digit candidate: the surest reason
    qsizetype longestRun = 0;
    qsizetype longestStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = runEnd(text, start);
        if (end - start > longestRun) {
            longestRun = end - start;
            longestStart = start;
        }
        QString digits;
        if (end - start == 9) {
            digits = text.mid(start, 9).toString();
        } else if (groupedAt(text, start, end)) {
            if (groupedInAmount(text, start, end)) {
                rejected = rejected.value_or(NotANumber::Amount);
                i = runEnd(text, start);
                continue;
            }
            digits = text.mid(start, 3).toString();
            digits.append(text.mid(start + 4, 3)).append(text.mid(start + 8, 3));
        } else {
            i = end;
            continue;
        }
        i = end;
        if (const auto reason = rejection(text, digits, start, end)) {
            rejected = rejected.value_or(*reason);
            continue;
        }
        result.numbers << digits;
    }
    if (result.numbers.isEmpty() && longestRun > 0) {
        if (rejected)
            result.passedOver = rejected;
        else if (longestRun > 9)
            result.passedOver = inAccount(text, longestStart, longestStart + longestRun) ? NotANumber::Account
                                                                                         : NotANumber::TooManyDigits;
        else
            result.passedOver = looksLikePhone(text) ? NotANumber::Phone : NotANumber::TooFewDigits;
    }
    return result;
}

QStringList numbersIn(QStringView text)
{
    return scan(text).numbers;
}

QString reasonText(NotANumber reason)
{
    switch (reason) {
    case NotANumber::TooFewDigits:
        return QStringLiteral("меньше девяти цифр");
    case NotANumber::TooManyDigits:
        return QStringLiteral("больше девяти цифр подряд");
    case NotANumber::Zeros:
        return QStringLiteral("одни нули");
    case NotANumber::Amount:
        return QStringLiteral("сумма или дробное число");
    case NotANumber::Account:
        return QStringLiteral("номер счёта");
    case NotANumber::Phone:
        return QStringLiteral("телефон");
    case NotANumber::OtherCode:
        return QStringLiteral("номер договора или другой код");
    }
    return QString();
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
