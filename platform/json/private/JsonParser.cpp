/*
 * Reads the UTF-8 source of a document in one forward pass and appends its values as a flat list
 * of nodes, each container before its contents. Nesting is kept on an explicit stack instead of by
 * recursion: a scalar or a closing bracket ends a value, and the loop then counts it in the
 * container around it and looks for a comma or a bracket. Texts stay in the source and are only
 * referred to by offset, while member names are decoded into a separate buffer. Any break of the
 * grammar stops the pass with false, leaving the nodes added so far in the document.
 */
#include "platform/json/private/JsonParser.h"

#include "platform/json/JsonDepth.h"
#include "platform/json/private/JsonNodes.h"
#include "platform/json/private/JsonNumber.h"
#include "platform/json/private/JsonRepeatedNames.h"
#include "platform/json/private/JsonText.h"
#include "platform/json/Utf8Text.h"
#include "platform/memory/LargeBuffers.h"

#include <cstring>

using Json::Document;
using Json::Node;
using Json::Storage;
using JsonNodes::headOf;
using JsonNodes::MaxCount;

namespace
{
// The byte that closes an object or an array.
unsigned char closingBracket(bool object)
{
    return object ? '}' : ']';
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The caller makes sure that four bytes are there. This check comes before JsonText::hex4 is used
// on the same bytes.
bool fourHexDigits(const unsigned char* p)
{
    for (int i = 0; i < 4; ++i) {
        if (JsonText::hexValue(p[i]) < 0)
            return false;
    }
    return true;
}

class Parser
{
public:
    explicit Parser(Document& document)
        : m_document(document)
        , m_text(reinterpret_cast<const unsigned char*>(document.source.constData()))
        , m_p(m_text)
        , m_end(m_text + document.source.size())
    {
    }

    bool parse()
    {
        // Offsets into the source are stored in the 32-bit value of a node, so a longer source
        // could not be addressed.
        if (static_cast<std::uint64_t>(m_end - m_p) > 0xFFFFFFFFu)
            return false;
        // A rough guess that spares most regrowing of the node list: one node for every 18 bytes.
        m_document.nodes.reserve(static_cast<std::size_t>(m_end - m_p) / 18 + 4);
        LargeBuffers::preferHugePages(m_document.nodes.data(), m_document.nodes.capacity() * sizeof(Node));
        // A leading byte order mark is stepped over, but offsets still count from the start of the
        // source, mark included.
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
            m_p += 3;
        for (;;) {
            skipBlanks();
            if (m_p == m_end)
                return false;
            const unsigned char c = *m_p;
            bool completed = true;
            if (c == '{' || c == '[') {
                // Nested deeper than any answer: what is done with a value later may recurse.
                if (m_stack.size() >= static_cast<std::size_t>(JsonDepth::MaxDepth))
                    return false;
                const bool object = c == '{';
                ++m_p;
                // The frame remembers an index, not a pointer, because the node list may move as
                // it grows. The node added next is a placeholder whose count and end are filled in
                // by close().
                m_stack.push_back({static_cast<std::uint32_t>(m_document.nodes.size()), 0, object});
                add(object ? Storage::Object : Storage::Array);
                skipBlanks();
                // An empty container is complete at once and goes on to be counted in its parent.
                // Otherwise the next round reads the first value, for an object after its name has
                // been read here.
                if (m_p < m_end && *m_p == closingBracket(object)) {
                    ++m_p;
                    close();
                } else {
                    if (object && !parseName())
                        return false;
                    completed = false;
                }
            } else if (!parseScalar()) {
                return false;
            }
            if (!completed)
                continue;
            // A value has ended: go on in the container around it, closing as many as end here.
            bool nextValue = false;
            while (!nextValue) {
                // With no container open, the outermost value has ended, and only blanks may
                // follow it.
                if (m_stack.empty()) {
                    skipBlanks();
                    return m_p == m_end;
                }
                Frame& top = m_stack.back();
                // Counts the value that has just ended, so for an object this is the number of
                // members; names do not count. The limit keeps the count within the bits that a
                // node head has for it.
                if (++top.count > MaxCount)
                    return false;
                skipBlanks();
                if (m_p == m_end)
                    return false;
                // A comma obliges another value to follow: in "[1,]" the next round meets the
                // bracket, which no scalar starts with, and fails.
                if (*m_p == ',') {
                    ++m_p;
                    if (top.object) {
                        skipBlanks();
                        if (!parseName())
                            return false;
                    }
                    nextValue = true;
                } else if (*m_p == closingBracket(top.object)) {
                    // The closed container is itself a value that has ended, so the loop goes
                    // round again to count it in its parent. For "[[1]]" the second bracket is
                    // handled here without returning to the outer loop.
                    ++m_p;
                    close();
                } else {
                    return false;
                }
            }
        }
    }

    bool repeatedNames() const { return m_repeatedNames; }

private:
    // A container still open: the index of its node, the values ended in it so far, and its kind,
    // which decides the closing bracket and whether names are expected.
    struct Frame
    {
        std::uint32_t node;
        std::uint32_t count;
        bool object;
    };

    // A name already decoded: its raw bytes in the source and the place of its text in extra. Null
    // bytes mark an unused slot.
    struct KnownName
    {
        const unsigned char* bytes = nullptr;
        qsizetype size = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    void add(Storage storage, std::uint32_t value = 0, std::uint32_t count = 0)
    {
        JsonNodes::add(m_document, storage, value, count);
    }

    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }

    void close()
    {
        const Frame frame = m_stack.back();
        m_stack.pop_back();
        Node& node = m_document.nodes[frame.node];
        node.head = headOf(frame.object ? Storage::Object : Storage::Array, frame.count);
        // The value of a container is the index just past its last descendant, so a reader can
        // skip it whole. "[1,2]" at index 0 has its numbers at 1 and 2 and gets the value 3 and
        // the count 2.
        node.value = static_cast<std::uint32_t>(m_document.nodes.size());
        // Runs after the node is complete. One object with repeated names settles the answer for
        // the document, so later objects are not searched, and fewer than two members cannot
        // repeat a name.
        if (frame.object && frame.count > 1 && !m_repeatedNames)
            m_repeatedNames = JsonRepeatedNames::within(m_document, frame.node, frame.count);
    }

    // A member name, the blanks after it and the colon.
    bool parseName()
    {
        if (m_p == m_end || *m_p != '"' || !parseString(true))
            return false;
        skipBlanks();
        if (m_p == m_end || *m_p != ':')
            return false;
        ++m_p;
        return true;
    }

    bool parseScalar()
    {
        switch (*m_p) {
        case '"':
            return parseString(false);
        case 't':
            return literal("true", 4, Storage::True);
        case 'f':
            return literal("false", 5, Storage::False);
        case 'n':
            return literal("null", 4, Storage::Null);
        default:
            return parseNumber();
        }
    }

    bool literal(const char* word, int length, Storage storage)
    {
        // Only the word itself is compared. In "truex" the rest is refused by the caller, which
        // finds neither a comma, a bracket nor the end there.
        if (m_end - m_p < length || std::memcmp(m_p, word, static_cast<std::size_t>(length)) != 0)
            return false;
        m_p += length;
        add(storage);
        return true;
    }

    // After a backslash: checks the escape and tells whether it is the one the writer makes.
    bool parseEscape(bool& written)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p++) {
        case '"':
        case '\\':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return true;
        case '/':
            written = false;
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        if (m_end - m_p < 4 || !fourHexDigits(m_p))
            return false;
        const int unit = JsonText::hex4(m_p);
        // The writer escapes only control characters that have no short escape, as \u00xx.
        const bool shortEscape = unit == 0x08 || unit == 0x0C || unit == 0x0A || unit == 0x0D || unit == 0x09;
        if (unit >= 0x20 || shortEscape || m_p[0] != '0' || m_p[1] != '0' || (m_p[2] >= 'A' && m_p[2] <= 'F')
            || (m_p[3] >= 'A' && m_p[3] <= 'F'))
            written = false;
        m_p += 4;
        // A low surrogate is consumed together with the high one before it, so one met here stands
        // alone and is refused.
        if (isLowSurrogate(unit))
            return false;
        if (isHighSurrogate(unit)) {
            if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u' || !fourHexDigits(m_p + 2)
                || !isLowSurrogate(JsonText::hex4(m_p + 2)))
                return false;
            m_p += 6;
        }
        return true;
    }

    // At the opening quote. A text is kept where it stands in the source; a name is made apart.
    bool parseString(bool name)
    {
        const unsigned char* const start = ++m_p;
        bool escaped = false;
        bool written = true; // every escape is the one the writer makes for its character
        for (;;) {
            // The fast path for plain ASCII; it stops at whatever needs a decision: a quote, a
            // backslash, a control character or a byte above 0x7F.
            while (m_p < m_end && *m_p != '"' && *m_p != '\\' && *m_p >= 0x20 && *m_p < 0x80)
                ++m_p;
            if (m_p == m_end)
                return false;
            const unsigned char c = *m_p;
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                ++m_p;
                if (!parseEscape(written))
                    return false;
                continue;
            }
            // Checking each sequence here is what lets names be decoded later without a second
            // check.
            const int length = Utf8Text::sequenceLength(m_p, m_end);
            if (length == 0)
                return false;
            m_p += length;
        }
        const qsizetype size = m_p - start;
        ++m_p;
        if (static_cast<std::uint64_t>(size) > MaxCount)
            return false;
        if (name)
            return addName(start, size, escaped);
        // Offset and length are in bytes of the source, without the quotes and with escapes still
        // in place. The storage tells a reader whether they must be resolved.
        const auto offset = static_cast<std::uint32_t>(start - m_text);
        const auto length = static_cast<std::uint32_t>(size);
        if (!escaped)
            add(Storage::Text, offset, length);
        else
            add(written ? Storage::WrittenText : Storage::EscapedText, offset, length);
        return true;
    }

    bool parseNumber()
    {
        const unsigned char* const start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (m_p == m_end)
            return false;
        // A leading zero stands alone: "01" ends as the number 0, and the caller then refuses the
        // 1.
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        } else {
            return false;
        }
        const unsigned char* const wholeEnd = m_p;
        bool whole = true;
        if (m_p < m_end && *m_p == '.') {
            whole = false;
            if (++m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            whole = false;
            if (++m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }

        const unsigned char* const digits = negative ? start + 1 : start;
        // Eighteen digits stay below 10^18, which fits signed and unsigned 64 bits, so the loop
        // cannot overflow. Longer whole numbers may still fit, and JsonNumber::add finds that out.
        if (whole && wholeEnd - digits <= 18) {
            std::uint64_t value = 0;
            for (const unsigned char* d = digits; d < wholeEnd; ++d)
                value = value * 10 + static_cast<std::uint64_t>(*d - '0');
            if (negative)
                JsonNodes::addInteger(m_document, -static_cast<std::int64_t>(value));
            else
                JsonNodes::addUnsigned(m_document, value);
            return true;
        }

        return JsonNumber::add(m_document, start, m_p, whole);
    }

    // A name goes to extra once; its later repetitions point to the same place.
    bool addName(const unsigned char* name, qsizetype size, bool escaped)
    {
        std::uint32_t hash = 2166136261u;
        for (qsizetype i = 0; i < size; ++i)
            hash = (hash ^ name[i]) * 16777619u;
        // The hash only picks a slot. Names that share one displace each other, which costs a
        // second copy in extra but never a wrong match, since the bytes are compared.
        KnownName& known = m_knownNames[hash % std::size(m_knownNames)];
        if (known.size == size && known.bytes != nullptr
            && std::memcmp(known.bytes, name, static_cast<std::size_t>(size)) == 0) {
            add(Storage::ExtraText, known.offset, known.length);
            return true;
        }
        const QString text =
            escaped ? JsonText::unescaped(name, size) : Utf8Text::toTextOfValid(QByteArrayView(name, size));
        if (static_cast<std::uint64_t>(text.size()) > MaxCount)
            return false;
        // Taken before the append, so it is where the new text will begin.
        const auto offset = static_cast<std::uint32_t>(m_document.extra.size());
        const auto length = static_cast<std::uint32_t>(text.size());
        m_document.extra.append(text);
        add(Storage::ExtraText, offset, length);
        // The slot points into the source, which must therefore stay unchanged while the parser
        // runs.
        known = {name, size, offset, length};
        return true;
    }

    Document& m_document;
    // Declared before the two pointers below because members are initialized in this order and
    // both are computed from it.
    const unsigned char* const m_text;
    const unsigned char* m_p;
    const unsigned char* const m_end;
    std::vector<Frame> m_stack;
    bool m_repeatedNames = false;
    KnownName m_knownNames[64];
};
} // namespace

namespace JsonParser
{
// The source must already be in the document. repeatedNames is set even on failure, but then
// covers only the objects closed before the error.
bool parse(Document& document, bool& repeatedNames)
{
    Parser parser(document);
    const bool parsed = parser.parse();
    repeatedNames = parser.repeatedNames();
    return parsed;
}
} // namespace JsonParser
