/*
 * Finds the items of a list whose text contains a given text. The item texts stand in one string,
 * each followed by a separator, with their start positions kept beside it, so a single scan can
 * cover the whole list. Character counts, updated with every change, let a search look for the
 * rarest character of the wanted text first. The comparison is exact, so the wanted text must be
 * in lower case like the items.
 */
#include "platform/ListSearchIndex.h"

// m_start has one entry more than there are items: the last is where the next item would begin.
// The counts have a slot for every UTF-16 code unit, so any character is a valid index.
ListSearchIndex::ListSearchIndex()
    : m_start{0}
    , m_frequency(0x10000, 0)
{
}

void ListSearchIndex::clear()
{
    m_text.clear();
    m_start = {0};
    m_frequency.fill(0);
}

void ListSearchIndex::reserve(int items, int characters)
{
    m_start.reserve(items + 1);
    m_text.reserve(characters);
}

void ListSearchIndex::append(const QString& lowerCaseText)
{
    m_text += lowerCaseText;
    m_text += Separator;
    m_start.append(m_text.size());
    count(lowerCaseText, 1);
}

void ListSearchIndex::replace(int item, const QString& lowerCaseText)
{
    // The old text must leave the counts before m_text changes, because textOf() is a view into
    // m_text.
    count(textOf(item), -1);
    const int begin = m_start.at(item);
    const int oldLength = m_start.at(item + 1) - 1 - begin;
    m_text.replace(begin, oldLength, lowerCaseText);
    const int shift = lowerCaseText.size() - oldLength;
    for (int i = item + 1; i < m_start.size(); ++i)
        m_start[i] += shift;
    count(lowerCaseText, 1);
}

QVector<int> ListSearchIndex::find(const QString& text) const
{
    QVector<int> found;
    if (text.isEmpty())
        return found;
    const Needle needle = needleOf(text);
    const QStringView all(m_text);
    const int* const start = m_start.constData();
    int item = 0;
    for (;;) {
        // Items "ab" and "cab" start at 0 and 3, with 7 as the end. Searching "ab" hits 0, goes on
        // from 3 and hits 4, which is before 7 and so in item 1.
        const qsizetype at = indexIn(all, needle, start[item]);
        if (at < 0)
            break;
        // Matches come in order, so the item is found by walking on from the last one.
        while (start[item + 1] <= at)
            ++item;
        found.append(item);
        if (++item == count()) // the rest of a found item need not be searched
            break;
    }
    return found;
}

QVector<int> ListSearchIndex::findAmong(const QVector<int>& items, const QString& text) const
{
    QVector<int> found;
    const Needle needle = needleOf(text);
    for (int item : items) {
        if (indexIn(textOf(item), needle, 0) >= 0)
            found.append(item);
    }
    return found;
}

ListSearchIndex::Needle ListSearchIndex::needleOf(const QString& text) const
{
    qsizetype rarest = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (m_frequency.at(text.at(i).unicode()) < m_frequency.at(text.at(rarest).unicode()))
            rarest = i;
    }
    return {QStringView(text), rarest};
}

qsizetype ListSearchIndex::indexIn(QStringView haystack, const Needle& needle, qsizetype from)
{
    const QChar rare = needle.text.at(needle.rarest);
    const qsizetype length = needle.text.size();
    for (;;) {
        // Starting rarest places further on keeps the computed start from falling below from.
        const qsizetype at = haystack.indexOf(rare, from + needle.rarest);
        if (at < 0)
            return -1;
        const qsizetype start = at - needle.rarest;
        if (start + length <= haystack.size() && haystack.mid(start, length) == needle.text)
            return start;
        from = start + 1;
    }
}

QStringView ListSearchIndex::textOf(int item) const
{
    const int begin = m_start.at(item);
    return QStringView(m_text).mid(begin, m_start.at(item + 1) - 1 - begin);
}

void ListSearchIndex::count(QStringView text, int delta)
{
    for (QChar c : text)
        m_frequency[c.unicode()] += delta;
}
