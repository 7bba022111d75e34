/*
 * Writes a parsed document back as JSON text, indented or compact, in UTF-16 or UTF-8. written()
 * runs writeValue() twice over the same nodes: first into a Sink that only counts, then into one
 * that fills a buffer of exactly that length. writeValue() walks the nodes in order with its own
 * stack, and writeScalar() and writeText() produce the single values and names. Both passes must
 * take the same path, since the writing Sink checks no bounds.
 */
#include "platform/json/Json.h"

#include "platform/json/private/JsonNumber.h"
#include "platform/json/private/JsonText.h"
#include "platform/json/Utf8Text.h"
#include "platform/memory/LargeBuffers.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

using Json::Document;
using Json::Node;
using Json::Storage;

namespace
{
// Where the writer puts its text: UTF-16 (Unit = char16_t) or UTF-8 (Unit = char). A first pass that
// only counts (Counting) gives the exact length, so the text is allocated once.
template <typename Unit, bool Counting>
class Sink
{
public:
    static constexpr bool Utf8 = std::is_same_v<Unit, char>;

    // A counting sink needs no buffer and keeps the null pointer; a writing one needs room for the
    // whole counted length.
    explicit Sink(Unit* out = nullptr)
        : m_out(out)
    {
    }

    // Meaningful for a counting sink only: a writing one moves m_out and leaves m_size at 0.
    qsizetype size() const { return m_size; }

    void put(char c)
    {
        if constexpr (Counting)
            ++m_size;
        else
            *m_out++ = static_cast<Unit>(c);
    }

    void putAscii(const char* text, std::size_t length)
    {
        if constexpr (Counting) {
            m_size += static_cast<qsizetype>(length);
        } else if constexpr (Utf8) {
            std::memcpy(m_out, text, length);
            m_out += length;
        } else {
            // ASCII has the same codes in UTF-16, so each byte is simply widened to one unit.
            for (std::size_t i = 0; i < length; ++i)
                *m_out++ = static_cast<unsigned char>(text[i]);
        }
    }

    void blanks(qsizetype count)
    {
        if constexpr (Counting) {
            m_size += count;
        } else {
            for (qsizetype i = 0; i < count; ++i)
                *m_out++ = ' ';
        }
    }

    // UTF-16 text whose surrogate pairs are whole. An empty view may hold the null pointer, which
    // nothing is copied from.
    void putText(QStringView text)
    {
        if (text.isEmpty())
            return;
        if constexpr (!Utf8) {
            if constexpr (Counting) {
                m_size += text.size();
            } else {
                // Source and target are both UTF-16 here, so the units are copied as they are.
                std::memcpy(m_out, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
                m_out += text.size();
            }
        } else {
            const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
            const char16_t* const end = p + text.size();
            while (p < end) {
                const char32_t c = *p++;
                if (c < 0x80) {
                    putByte(c);
                } else if (c < 0x800) {
                    // U+00E9 takes two bytes: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
                    putByte(0xC0 | (c >> 6));
                    putByte(0x80 | (c & 0x3F));
                } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                    // Both halves are consumed and joined into one code point of four bytes: D83D
                    // DE00 is U+1F600 and becomes F0 9F 98 80.
                    const char32_t point = QChar::surrogateToUcs4(static_cast<char16_t>(c), *p++);
                    putByte(0xF0 | (point >> 18));
                    putByte(0x80 | ((point >> 12) & 0x3F));
                    putByte(0x80 | ((point >> 6) & 0x3F));
                    putByte(0x80 | (point & 0x3F));
                } else {
                    // The other units up to U+FFFF take three bytes: U+20AC becomes E2 82 AC.
                    putByte(0xE0 | (c >> 12));
                    putByte(0x80 | ((c >> 6) & 0x3F));
                    putByte(0x80 | (c & 0x3F));
                }
            }
        }
    }

    // Valid UTF-8, as every text of a document is.
    void putUtf8(const char* bytes, qsizetype length)
    {
        if (length == 0)
            return;
        if constexpr (Utf8) {
            if constexpr (Counting) {
                m_size += length;
            } else {
                std::memcpy(m_out, bytes, static_cast<std::size_t>(length));
                m_out += length;
            }
        } else if constexpr (Counting) {
            qsizetype units = 0; // in a local, so that the loop runs on registers
            // The sum must match what decodeSequence() writes in the second pass. Bytes and units
            // differ: U+00E9 is two bytes but one unit, U+1F600 four bytes and two units.
            for (qsizetype i = 0; i < length; ++i)
                units += Utf8Text::unitsStartedBy(static_cast<unsigned char>(bytes[i]));
            m_size += units;
        } else {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes);
            const unsigned char* const end = p + length;
            // Each call takes one whole sequence and returns where the next begins. The end is
            // tested only between sequences, so a text cut in the middle of a character would be
            // read past its end.
            while (p < end)
                p = Utf8Text::decodeSequence(p, m_out);
        }
    }

private:
    // Counting and writing go the same way, so the count is the length written.
    void putByte(char32_t byte)
    {
        if constexpr (Counting)
            ++m_size;
        else
            *m_out++ = static_cast<char>(byte);
    }

    Unit* m_out;
    qsizetype m_size = 0;
};

// Copies stretches that need no escape in one go and stops only at quotes, backslashes and control
// characters. For a"b it puts a, then \", then b.
template <typename Sink>
void writeEscaped(Sink& sink, QStringView text)
{
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        // Two escapes in a row leave an empty stretch here, which putText() ignores.
        sink.putText(text.mid(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        sink.put('\\');
        switch (c) {
        case u'"':
            sink.put('"');
            break;
        case u'\\':
            sink.put('\\');
            break;
        case u'\b':
            sink.put('b');
            break;
        case u'\t':
            sink.put('t');
            break;
        case u'\n':
            sink.put('n');
            break;
        case u'\f':
            sink.put('f');
            break;
        case u'\r':
            sink.put('r');
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escape[5] = {'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
            sink.putAscii(escape, 5);
            break;
        }
        }
    }
    // What follows the last escape, or the whole text when there was none.
    sink.putText(text.mid(plainFrom));
}

// Serves member names as well as string values and puts the quotes around them.
template <typename Sink>
void writeText(Sink& sink, const Document& document, std::uint32_t node)
{
    const Node& n = document.nodes[node];
    sink.put('"');
    switch (document.storage(node)) {
    case Storage::Text:
    case Storage::WrittenText:
        // Texts as they stand in the source need no escapes, or have the writer's own already.
        sink.putUtf8(document.source.constData() + n.value, n.head >> 4);
        break;
    case Storage::EscapedText:
        writeEscaped(sink, JsonText::of(document, node));
        break;
    default:
        // Texts kept in extra are already decoded UTF-16, so they only need escaping.
        writeEscaped(sink, document.name(node));
        break;
    }
    sink.put('"');
}

template <typename Sink>
void writeScalar(Sink& sink, const Document& document, std::uint32_t node)
{
    // Room enough for any 64-bit whole number, which takes 20 characters at most, sign included.
    char buffer[32];
    const Node& n = document.nodes[node];
    const auto putWhole = [&sink, &buffer](std::uint64_t magnitude, bool negative) {
        char* const end = buffer + sizeof buffer;
        char* begin = end;
        // Digits come out lowest first, so the buffer is filled from its end: 305 stores 5, 0, 3.
        // Testing after the first round lets 0 give one digit.
        do {
            *--begin = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            *--begin = '-';
        sink.putAscii(begin, static_cast<std::size_t>(end - begin));
    };
    // Subtracting from zero in unsigned arithmetic gives 5 for -5, and 2^63 for the smallest
    // number, without signed overflow.
    const auto putInteger = [&putWhole](std::int64_t value) {
        // The magnitude of the smallest 64-bit number does not fit its own type.
        putWhole(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value), value < 0);
    };
    switch (document.storage(node)) {
    case Storage::Null:
        sink.putAscii("null", 4);
        return;
    case Storage::False:
        sink.putAscii("false", 5);
        return;
    case Storage::True:
        sink.putAscii("true", 4);
        return;
    case Storage::SmallUnsigned:
        putWhole(n.value, false);
        return;
    case Storage::BigUnsigned:
        putWhole(document.numbers[n.value], false);
        return;
    case Storage::SmallInteger:
        // The cast restores the sign of the 32 stored bits before they widen to 64.
        putInteger(static_cast<std::int32_t>(n.value));
        return;
    case Storage::BigInteger:
        putInteger(static_cast<std::int64_t>(document.numbers[n.value]));
        return;
    case Storage::Float: {
        double value;
        std::memcpy(&value, &document.numbers[n.value], sizeof value);
        // JSON has no way to write infinity or NaN.
        if (!std::isfinite(value)) {
            sink.putAscii("null", 4);
            return;
        }
        const char* const end = JsonNumber::writeFloat(buffer, value);
        sink.putAscii(buffer, static_cast<std::size_t>(end - buffer));
        return;
    }
    // Only empty containers come here from writeValue(), which opens and closes the others itself.
    // They stay on one line even in the indented form.
    case Storage::Array:
        sink.putAscii("[]", 2);
        return;
    case Storage::Object:
        sink.putAscii("{}", 2);
        return;
    default:
        writeText(sink, document, node);
        return;
    }
}

// Writes a value as nlohmann's dump() does (indent 4 or none, characters above U+007F as they are),
// with CR LF line ends.
template <typename Sink>
void writeValue(Sink& sink, const Document& document, std::uint32_t root, bool indented)
{
    // One open container. The stack is kept in a vector instead of in recursive calls, so deep
    // nesting uses heap memory and not the call stack.
    struct Frame
    {
        // Children not yet finished, the one being written included.
        std::uint32_t remaining;
        bool object;
    };
    std::vector<Frame> stack;
    const auto lineBreak = [&sink, indented, &stack] {
        if (indented) {
            sink.put('\r');
            sink.put('\n');
            // The indent follows the number of open containers, so a frame is pushed before the
            // break after an opening bracket and popped before the break in front of the closing
            // one. That lines the closing bracket up with the line that opened it.
            sink.blanks(static_cast<qsizetype>(stack.size()) * 4);
        }
    };
    const auto name = [&sink, &document, indented](std::uint32_t key) {
        writeText(sink, document, key);
        sink.put(':');
        if (indented)
            sink.put(' ');
    };

    std::uint32_t at = root;
    // Each round writes one value or opens one container. In compact form {"a":[1,2]} goes: open
    // the object and write its name, open the array, write 1 and a comma, write 2, then close both
    // in the inner loop.
    for (;;) {
        const Storage storage = document.storage(at);
        const std::uint32_t count = document.nodes[at].head >> 4;
        if ((storage == Storage::Array || storage == Storage::Object) && count > 0) {
            const bool object = storage == Storage::Object;
            sink.put(object ? '{' : '[');
            stack.push_back({count, object});
            lineBreak();
            ++at;
            // The name's node comes right before its value, so at stands on the value afterwards
            // and the next round writes it.
            if (object)
                name(at++);
            continue;
        }
        writeScalar(sink, document, at);
        // For a number or text this is the following node; an empty container stores its own end.
        at = document.next(at);
        // Finishing a value may finish its parent too, and that one's parent, so this goes on
        // until a container has children left or none is open.
        for (;;) {
            if (stack.empty())
                return;
            Frame& top = stack.back();
            if (--top.remaining > 0) {
                sink.put(',');
                lineBreak();
                if (top.object)
                    name(at++);
                // Leaves the inner loop only; the outer one then writes the next child, at which
                // at already points.
                break;
            }
            // Copied first, because pop_back() destroys the frame that top refers to.
            const bool object = top.object;
            stack.pop_back();
            lineBreak();
            sink.put(object ? '}' : ']');
        }
    }
}

// The text in a buffer of exactly its length, counted first.
template <typename Text>
Text written(const JsonRef& value, bool indented)
{
    using Unit = std::conditional_t<std::is_same_v<Text, QString>, char16_t, char>;
    Sink<Unit, true> counter;
    writeValue(counter, *value.document(), value.nodeIndex(), indented);
    // Left unfilled, since the second pass writes every unit.
    Text text(counter.size(), Qt::Uninitialized);
    LargeBuffers::preferHugePages(text.constData(), static_cast<std::size_t>(text.size()) * sizeof(Unit));
    Sink<Unit, false> writer(reinterpret_cast<Unit*>(text.data()));
    // Must get the same value and layout as the counting pass: a longer text would run past the
    // buffer, a shorter one would leave unset characters at its end.
    writeValue(writer, *value.document(), value.nodeIndex(), indented);
    return text;
}
} // namespace

namespace Json
{
QString formatIndented(const JsonRef& value)
{
    return written<QString>(value, true);
}

QByteArray formatIndentedUtf8(const JsonRef& value)
{
    // Encoded straight from the document, without building a UTF-16 text in between.
    return written<QByteArray>(value, true);
}

QString compact(const JsonRef& value)
{
    // Without indentation the line breaks and the blank after each colon are left out, while
    // blanks inside texts stay.
    return written<QString>(value, false);
}
} // namespace Json
