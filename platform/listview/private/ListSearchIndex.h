#pragma once

#include "platform/table/TextArena.h"

#include <QLocale>
#include <QString>
#include <QVector>

// The folded (lower-case, "ё" as "е") texts of a list's items, kept end to end in one buffer so that a search runs as
// one pass over it. Each item's text is followed by Separator, which a search text never spans.
//
// A search looks for the search text's rarest character in the buffer with the vectorised character
// search and compares the whole text only where that character stands; the characters' counts are
// kept as the buffer grows.
class ListSearchIndex
{
public:
    static constexpr QChar Separator = QChar(0);

    ListSearchIndex();

    // A text as the index keeps it and as a search text is compared: lower case under the locale, "ё"
    // as "е", which Russian writing often uses in its place.
    static QString folded(const QString& text, const QLocale& locale);

    void clear();
    void reserve(int items, int characters);
    // The item's text, folded already; the objects' texts are joined by Separator.
    void append(const QString& foldedText);
    void replace(int item, const QString& foldedText);
    // Makes the index anew: item i's text is that of spans[i * perItem] up to spans[i * perItem +
    // perItem - 1], joined by Separator and folded as folded() does.
    void rebuild(const TextArena& texts, const QVector<TextArena::Span>& spans, int perItem, const QLocale& locale);
    int count() const { return m_start.size() - 1; }

    // The items whose text contains the search text, ascending. The search text must not hold the
    // separator.
    QVector<int> find(const QString& text) const;
    // The same among the given items (ascending); the result keeps their order.
    QVector<int> findAmong(const QVector<int>& items, const QString& text) const;

private:
    struct Needle
    {
        QStringView text;
        qsizetype rarest; // index in text of its least frequent character
    };

    Needle needleOf(const QString& text) const;
    static qsizetype indexIn(QStringView haystack, const Needle& needle, qsizetype from);
    QStringView textOf(int item) const;
    void count(QStringView text, int delta);

    QString m_text;
    QVector<int> m_start;         // item i spans m_start[i] up to its separator at m_start[i + 1] - 1
    QVector<quint32> m_frequency; // per UTF-16 code unit
};
