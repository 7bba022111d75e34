#include "platform/listview/private/ListSearchIndex.h"

#include "platform/memory/LargeBuffers.h"

ListSearchIndex::ListSearchIndex()
    : m_start{0}
    , m_frequency(0x10000, 0)
{
}

QString ListSearchIndex::folded(const QString& text, const QLocale& locale)
{
    QString lower = locale.toLower(text);
    lower.replace(QChar(0x451), QChar(0x435)); // ё as е
    return lower;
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
    LargeBuffers::preferHugePages(m_text.constData(), static_cast<std::size_t>(m_text.capacity()) * 2);
}

void ListSearchIndex::append(const QString& foldedText)
{
    m_text += foldedText;
    m_text += Separator;
    m_start.append(m_text.size());
    count(foldedText, 1);
}

namespace
{
// Whether lower-casing under the locale maps every character of the Latin-1 and Cyrillic blocks one
// to one, as the simple case mapping does: true except in the three languages with special rules
// for I and J.
bool simpleCaseLocale(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    return language != QLocale::Turkish && language != QLocale::Azerbaijani && language != QLocale::Lithuanian;
}

// The blocks whose lower case needs no context and keeps the length: Latin-1 and Cyrillic.
bool simpleCaseCharacter(char16_t c)
{
    return c < 0x100 || (c >= 0x400 && c < 0x500);
}
} // namespace

void ListSearchIndex::rebuild(const TextArena& texts, const QVector<TextArena::Span>& spans, int perItem,
                              const QLocale& locale)
{
    clear();
    const qsizetype items = perItem > 0 ? spans.size() / perItem : 0;
    qsizetype characters = 0;
    for (const TextArena::Span& span : spans)
        characters += span.length + 1;
    m_start.reserve(items + 1);
    m_text.reserve(characters);
    LargeBuffers::preferHugePages(m_text.constData(), static_cast<std::size_t>(m_text.capacity()) * 2);

    // Items are joined as they are, then lower-cased in place in one pass; the rare item with a
    // character outside the simple blocks is lower-cased under the locale on its own.
    QVector<int> special;
    const bool simpleLocale = simpleCaseLocale(locale);
    for (qsizetype item = 0; item < items; ++item) {
        const TextArena::Span* first = spans.constData() + item * perItem;
        for (int object = 0; object < perItem; ++object) {
            if (object > 0)
                m_text += Separator;
            m_text += texts.view(first[object]);
        }
        m_text += Separator;
        m_start.append(m_text.size());
    }
    char16_t* const text = reinterpret_cast<char16_t*>(m_text.data());
    quint32* const frequency = m_frequency.data();
    for (qsizetype item = 0; item < items; ++item) {
        const qsizetype end = m_start.at(item + 1) - 1;
        bool simple = simpleLocale;
        for (qsizetype i = m_start.at(item); i < end && simple; ++i)
            simple = simpleCaseCharacter(text[i]);
        if (!simple) {
            special.append(static_cast<int>(item));
            continue;
        }
        for (qsizetype i = m_start.at(item); i < end; ++i) {
            char16_t c = text[i];
            if (c < 0x80) {
                if (c >= u'A' && c <= u'Z')
                    c += 0x20;
            } else if (c >= 0x410 && c <= 0x42F) { // А to Я
                c += 0x20;
            } else if (c == 0x401 || c == 0x451) { // Ё and ё as е
                c = 0x435;
            } else if (c >= 0x400 && c <= 0x40F) { // Ѐ to Џ
                c += 0x50;
            } else if (c < 0x430 || c > 0x45F) { // а to џ are lower case already
                c = static_cast<char16_t>(QChar::toLower(char32_t(c)));
            }
            text[i] = c;
            ++frequency[c];
        }
    }
    if (special.isEmpty())
        return;
    // Lower case under the locale may change a text's length; those items are joined again.
    QVector<QString> lowered(items);
    int next = 0;
    for (qsizetype item = 0; item < items; ++item) {
        if (next < special.size() && special.at(next) == item) {
            ++next;
            QString joined;
            const TextArena::Span* first = spans.constData() + item * perItem;
            for (int object = 0; object < perItem; ++object) {
                if (object > 0)
                    joined += Separator;
                joined += texts.view(first[object]);
            }
            lowered[item] = folded(joined, locale);
        } else {
            lowered[item] = textOf(static_cast<int>(item)).toString();
        }
    }
    clear();
    m_text.reserve(characters);
    for (const QString& itemText : std::as_const(lowered))
        append(itemText);
}

void ListSearchIndex::replace(int item, const QString& foldedText)
{
    count(textOf(item), -1);
    const int begin = m_start.at(item);
    const int oldLength = m_start.at(item + 1) - 1 - begin;
    m_text.replace(begin, oldLength, foldedText);
    const int shift = foldedText.size() - oldLength;
    for (int i = item + 1; i < m_start.size(); ++i)
        m_start[i] += shift;
    count(foldedText, 1);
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
