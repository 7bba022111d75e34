#include "platform/widgets/Memo.h"

#include "platform/json/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace
{
const QString crlf = QStringLiteral("\r\n");

// Whether one of the eight bytes at p is below 0x0E, where CR and LF are.
bool hasByteBelowCrPlusOne(const unsigned char* p)
{
    std::uint64_t eight;
    std::memcpy(&eight, p, 8);
    return ((eight - 0x0E0E0E0E0E0E0E0EULL) & ~eight & 0x8080808080808080ULL) != 0;
}

// True when every line break is CR LF and none ends the text.
template <typename Char>
bool hasOnlyCrLfBreaks(const Char* begin, const Char* end)
{
    for (const Char* p = begin; p < end; ++p) {
        if constexpr (sizeof(Char) == 1) {
            // An indented text is mostly blanks and letters: eight bytes at a time past them.
            while (end - p >= 8 && !hasByteBelowCrPlusOne(p))
                p += 8;
            if (p == end)
                break;
        }
        if (*p > '\r')
            continue;
        if (*p == '\r' && p + 2 < end && p[1] == '\n') {
            ++p;
            continue;
        }
        if (*p == '\r' || *p == '\n')
            return false;
    }
    return true;
}

// Every line break (CR LF, LF or CR) as CR LF, and no break at the end. A text that already has only
// CR LF breaks is returned as it is, without a copy.
QString withCrLfBreaks(const QString& text)
{
    const int size = text.size();
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    const bool clean = hasOnlyCrLfBreaks(begin, begin + size);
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
    m_utf8.clear();
    m_isUtf8 = false;
    m_empty = true;
}

void Memo::addLine(const QString& line)
{
    if (m_isUtf8) {
        m_text = Utf8Text::toText(m_utf8);
        m_utf8.clear();
        m_isUtf8 = false;
    }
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
    return m_isUtf8 ? Utf8Text::toText(m_utf8) : m_text;
}

void Memo::setText(const QString& text)
{
    m_utf8.clear();
    m_isUtf8 = false;
    m_text = withCrLfBreaks(text);
    m_empty = text.isEmpty();
}

void Memo::setTextUtf8(const QByteArray& text)
{
    if (!shareTextUtf8(text))
        setText(Utf8Text::toText(text));
}

bool Memo::shareTextUtf8(const QByteArray& text)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(text.constData());
    if (!hasOnlyCrLfBreaks(begin, begin + text.size()))
        return false;
    m_text.clear();
    m_utf8 = text;
    m_isUtf8 = true;
    m_empty = text.isEmpty();
    return true;
}

QByteArray Memo::textUtf8() const
{
    return m_isUtf8 ? m_utf8 : m_text.toUtf8();
}
