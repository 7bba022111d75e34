/*
 * Appends texts to one string and hands out their offset and length, which stay right when the
 * buffer moves.
 */
#include "platform/table/TextArena.h"

#include "platform/memory/LargeBuffers.h"

#include <limits>
#include <stdexcept>

TextArena::Span TextArena::add(QStringView text)
{
    if (text.isEmpty())
        return {};
    const qsizetype offset = m_text.size();
    // The end of the text is tested, so both numbers fit their 32-bit fields.
    if (offset + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("TextArena: more text than one arena can hold");
    m_text.append(text);
    return {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size())};
}

void TextArena::clear()
{
    m_text = QString();
}

void TextArena::reserve(qsizetype characters)
{
    m_text.reserve(characters);
    // A UTF-16 character takes two bytes.
    LargeBuffers::preferHugePages(m_text.constData(), static_cast<std::size_t>(m_text.capacity()) * 2);
}
