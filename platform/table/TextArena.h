#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Texts kept end to end in one buffer, each known by its span. A table of a hundred thousand rows
// keeps its texts in one allocation instead of one allocation per cell. A copy of an arena shares the
// buffer until one of the two adds a text, so that a list filled from a table's spans holds the
// table's texts without copying them, and keeps them when the table is closed.
class TextArena
{
public:
    struct Span
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    // Appends the text; an empty text takes no room. Throws std::length_error past 4G characters.
    Span add(QStringView text);
    // Valid until the next add() or clear().
    QStringView view(Span span) const { return QStringView(m_text).mid(span.offset, span.length); }
    void clear();
    void reserve(qsizetype characters);
    qsizetype size() const { return m_text.size(); }

private:
    QString m_text;
};
