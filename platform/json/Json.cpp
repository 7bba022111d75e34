#include "platform/json/Json.h"

#include "platform/json/JsonDepth.h"
#include "platform/json/Utf8Text.h"
#include "platform/memory/LargeBuffers.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdexcept>
#include <string>

using Json::Document;
using Json::Node;
using Json::Storage;
using Kind = JsonRef::Kind;

namespace
{
// Texts and containers keep their length or count in the 28 bits above the storage.
constexpr std::uint32_t MaxCount = (std::uint32_t(1) << 28) - 1;

std::uint32_t headOf(Storage storage, std::uint32_t count = 0)
{
    return static_cast<std::uint32_t>(storage) | (count << 4);
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(char32_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

template <typename Char>
int hex4(const Char* p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i)
        value = value * 16 + hexValue(p[i]);
    return value;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// strtod in the C locale, whatever the process's locale says the decimal point is.
double cLocaleStrtod(const char* text, char** end)
{
#ifdef _WIN32
    static const _locale_t cLocale = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, end, cLocale);
#else
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text, end, cLocale);
#endif
}

// The UTF-16 length of valid UTF-8 text as written between its quotes, escapes checked already: an
// escape makes one unit, a four-byte sequence two.
qsizetype unescapedUtf8Length(const unsigned char* p, qsizetype length)
{
    const unsigned char* const end = p + length;
    qsizetype units = 0;
    while (p < end) {
        const unsigned char c = *p;
        if (c == '\\') {
            p += p[1] == 'u' ? 6 : 2;
            ++units;
            continue;
        }
        units += Utf8Text::unitsStartedBy(c);
        ++p;
    }
    return units;
}

// Valid UTF-8 text as written between its quotes, escapes checked already, as UTF-16 with its escapes
// undone, written from `out` on; returns the end of what was written.
char16_t* unescapeUtf8(const unsigned char* p, qsizetype length, char16_t* out)
{
    const unsigned char* const end = p + length;
    while (p < end) {
        if (*p != '\\') {
            p = Utf8Text::decodeSequence(p, out);
            continue;
        }
        ++p;
        switch (*p++) {
        case 'b':
            *out++ = u'\b';
            break;
        case 'f':
            *out++ = u'\f';
            break;
        case 'n':
            *out++ = u'\n';
            break;
        case 'r':
            *out++ = u'\r';
            break;
        case 't':
            *out++ = u'\t';
            break;
        case 'u': {
            int unit = 0;
            for (int i = 0; i < 4; ++i)
                unit = unit * 16 + hexValue(p[i]);
            *out++ = static_cast<char16_t>(unit);
            p += 4;
            break;
        }
        default: // '"', '\\' and '/' stand for themselves
            *out++ = p[-1];
            break;
        }
    }
    return out;
}

// The same in a string of exactly its length.
QString unescapedUtf8(const unsigned char* p, qsizetype length)
{
    QString text(unescapedUtf8Length(p, length), Qt::Uninitialized);
    unescapeUtf8(p, length, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// A text as written between its quotes, escapes checked already, with its escapes undone; a lone
// surrogate reads as "?", as the text's UTF-8 form carries it.
QString unescaped(QStringView written)
{
    QString text;
    text.reserve(written.size());
    const char16_t* p = reinterpret_cast<const char16_t*>(written.utf16());
    const char16_t* const end = p + written.size();
    while (p < end) {
        const char16_t* const run = p;
        while (p < end && *p != u'\\' && !(*p >= 0xD800 && *p <= 0xDFFF))
            ++p;
        text.append(QStringView(run, p - run));
        if (p == end)
            break;
        if (*p != u'\\') {
            if (isHighSurrogate(*p) && p + 1 < end && isLowSurrogate(p[1])) {
                text.append(QStringView(p, 2));
                p += 2;
            } else {
                text.append(u'?');
                ++p;
            }
            continue;
        }
        ++p;
        switch (*p++) {
        case u'b':
            text.append(u'\b');
            break;
        case u'f':
            text.append(u'\f');
            break;
        case u'n':
            text.append(u'\n');
            break;
        case u'r':
            text.append(u'\r');
            break;
        case u't':
            text.append(u'\t');
            break;
        case u'u':
            text.append(QChar(static_cast<char16_t>(hex4(p))));
            p += 4;
            break;
        default: // '"', '\\' and '/' stand for themselves
            text.append(QChar(p[-1]));
            break;
        }
    }
    return text;
}

std::shared_ptr<const Document> singleNodeDocument(Storage storage)
{
    auto document = std::make_shared<Document>();
    document->nodes.push_back({headOf(storage), 0});
    return document;
}

const std::shared_ptr<const Document>& nullDocument()
{
    static const std::shared_ptr<const Document> null = singleNodeDocument(Storage::Null);
    return null;
}

namespace JsonValueText
{
// The text of a text node, escapes undone, in either kind of document.
QString of(const Document& document, std::uint32_t node)
{
    const Node& n = document.nodes[node];
    const qsizetype length = n.head >> 4;
    switch (document.storage(node)) {
    case Storage::Text:
        if (document.utf8)
            return Utf8Text::toTextOfValid(QByteArrayView(document.utf8Source.constData() + n.value, length));
        return QStringView(document.source).mid(n.value, length).toString();
    case Storage::EscapedText:
    case Storage::WrittenText:
        if (document.utf8)
            return unescapedUtf8(reinterpret_cast<const unsigned char*>(document.utf8Source.constData()) + n.value,
                                 length);
        return unescaped(QStringView(document.source).mid(n.value, length));
    case Storage::ExtraText:
        return document.plainText(node).toString();
    default:
        return QString();
    }
}

// The same into `text`, whose room is kept: a UTF-8 text has at most one UTF-16 unit per byte, so the
// room of the longest text read so far serves every later one.
void into(const Document& document, std::uint32_t node, QString& text)
{
    const Storage storage = document.storage(node);
    const bool written = storage == Storage::EscapedText || storage == Storage::WrittenText;
    if (!document.utf8 || (storage != Storage::Text && !written)) {
        text = of(document, node);
        return;
    }
    const Node& n = document.nodes[node];
    const qsizetype length = n.head >> 4;
    const auto* bytes = reinterpret_cast<const unsigned char*>(document.utf8Source.constData()) + n.value;
    text.resize(length);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = written ? unescapeUtf8(bytes, length, begin) : Utf8Text::decodeValid(bytes, length, begin);
    text.truncate(end - begin);
}
} // namespace JsonValueText

class NodeWriter
{
public:
    explicit NodeWriter(Document& document)
        : m_document(document)
    {
    }

    void add(Storage storage, std::uint32_t value = 0, std::uint32_t count = 0)
    {
        m_document.nodes.push_back({headOf(storage, count), value});
    }

    void addUnsigned(std::uint64_t value)
    {
        if (value <= 0xFFFFFFFFu)
            add(Storage::SmallUnsigned, static_cast<std::uint32_t>(value));
        else
            addBig(Storage::BigUnsigned, value);
    }

    void addInteger(std::int64_t value)
    {
        if (value >= INT32_MIN && value <= INT32_MAX)
            add(Storage::SmallInteger, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
        else
            addBig(Storage::BigInteger, static_cast<std::uint64_t>(value));
    }

    void addFloat(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        addBig(Storage::Float, bits);
    }

    // A text made apart from the source; false when it is too long for a node.
    bool addExtra(QStringView text)
    {
        if (static_cast<std::uint64_t>(text.size()) > MaxCount)
            return false;
        const qsizetype offset = m_document.extra.size();
        m_document.extra.append(text);
        add(Storage::ExtraText, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size()));
        return true;
    }

private:
    void addBig(Storage storage, std::uint64_t bits)
    {
        add(storage, static_cast<std::uint32_t>(m_document.numbers.size()));
        m_document.numbers.push_back(bits);
    }

    Document& m_document;
};

// Parses UTF-16 (Char = char16_t) or UTF-8 (Char = unsigned char) text into a document with the
// grammar and values of nlohmann::json::parse, without recursion. The text is the document's source.
template <typename Char>
class Parser
{
public:
    static constexpr bool Utf8 = sizeof(Char) == 1;

    Parser(Document& document, const Char* text, qsizetype length)
        : m_document(document)
        , m_nodes(document)
        , m_text(text)
        , m_p(text)
        , m_end(text + length)
    {
    }

    // False for a text that is not exactly one value, for one nested deeper than JsonDepth::MaxDepth
    // (checked here, in the same pass), and for one that a node cannot hold (offsets beyond 4 G
    // characters, a text or container beyond 256 M characters or elements).
    bool parse()
    {
        if (static_cast<std::uint64_t>(m_end - m_p) > 0xFFFFFFFFu)
            return false;
        // A rough guess that spares most regrowing of the node list: one node for every 12 characters.
        m_document.nodes.reserve(static_cast<std::size_t>(m_end - m_p) / (Utf8 ? 18 : 12) + 4);
        LargeBuffers::preferHugePages(m_document.nodes.data(), m_document.nodes.capacity() * sizeof(Node));
        if constexpr (Utf8) {
            if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
                m_p += 3;
        } else if (m_p < m_end && *m_p == 0xFEFF) {
            ++m_p;
        }
        for (;;) {
            skipBlanks();
            if (m_p == m_end)
                return false;
            const char16_t c = *m_p;
            bool completed = true;
            if (c == u'{' || c == u'[') {
                // Nested deeper than any answer: what is done with a value later may recurse.
                if (m_stack.size() >= static_cast<std::size_t>(JsonDepth::MaxDepth))
                    return false;
                const bool object = c == u'{';
                ++m_p;
                m_stack.push_back({static_cast<std::uint32_t>(m_document.nodes.size()), 0, object});
                m_nodes.add(object ? Storage::Object : Storage::Array);
                skipBlanks();
                if (m_p < m_end && *m_p == (object ? u'}' : u']')) {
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
                if (m_stack.empty()) {
                    skipBlanks();
                    return m_p == m_end;
                }
                Frame& top = m_stack.back();
                if (++top.count > MaxCount)
                    return false;
                skipBlanks();
                if (m_p == m_end)
                    return false;
                if (*m_p == u',') {
                    ++m_p;
                    if (top.object) {
                        skipBlanks();
                        if (!parseName())
                            return false;
                    }
                    nextValue = true;
                } else if (*m_p == (top.object ? u'}' : u']')) {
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
    struct Frame
    {
        std::uint32_t node;
        std::uint32_t count;
        bool object;
    };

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
        node.value = static_cast<std::uint32_t>(m_document.nodes.size());
        if (frame.object && frame.count > 1 && !m_repeatedNames)
            m_repeatedNames = hasRepeatedNames(frame.node, frame.count);
    }

    bool hasRepeatedNames(std::uint32_t object, std::uint32_t count) const
    {
        const Document& document = m_document;
        if (count <= 16) {
            std::uint32_t names[16];
            for (std::uint32_t key = object + 1, i = 0; i < count; ++i, key = document.next(key + 1))
                names[i] = key;
            for (std::uint32_t i = 0; i < count; ++i) {
                const QStringView name = document.plainText(names[i]);
                for (std::uint32_t j = i + 1; j < count; ++j) {
                    const QStringView other = document.plainText(names[j]);
                    if (name.size() == other.size() && name == other)
                        return true;
                }
            }
            return false;
        }
        QSet<QStringView> seen;
        seen.reserve(static_cast<qsizetype>(count));
        for (std::uint32_t key = object + 1, i = 0; i < count; ++i, key = document.next(key + 1)) {
            const QStringView name = document.plainText(key);
            if (seen.contains(name))
                return true;
            seen.insert(name);
        }
        return false;
    }

    // A member name, the blanks after it and the colon.
    bool parseName()
    {
        if (m_p == m_end || *m_p != u'"' || !parseString(true))
            return false;
        skipBlanks();
        if (m_p == m_end || *m_p != u':')
            return false;
        ++m_p;
        return true;
    }

    bool parseScalar()
    {
        switch (*m_p) {
        case u'"':
            return parseString(false);
        case u't':
            return literal("true", 4, Storage::True);
        case u'f':
            return literal("false", 5, Storage::False);
        case u'n':
            return literal("null", 4, Storage::Null);
        default:
            return parseNumber();
        }
    }

    bool literal(const char* word, int length, Storage storage)
    {
        if (m_end - m_p < length)
            return false;
        for (int i = 0; i < length; ++i) {
            if (m_p[i] != static_cast<unsigned char>(word[i]))
                return false;
        }
        m_p += length;
        m_nodes.add(storage);
        return true;
    }

    // At the opening quote. A text is kept where it stands in the source; only a name with escapes
    // and a text with a lone surrogate are made apart.
    bool parseString(bool name)
    {
        const Char* const start = ++m_p;
        bool escaped = false;
        bool written = true; // every escape is the one the writer makes for its character
        bool loneSurrogate = false;
        for (;;) {
            while (m_p < m_end) {
                const char16_t c = *m_p;
                if (c == u'"' || c == u'\\' || c < 0x20 || (Utf8 ? c >= 0x80 : (c >= 0xD800 && c <= 0xDFFF)))
                    break;
                ++m_p;
            }
            if (m_p == m_end)
                return false;
            const char16_t c = *m_p;
            if (c == u'"')
                break;
            if (c < 0x20)
                return false;
            if (c != u'\\' && Utf8) {
                const int length = Utf8Text::sequenceLength(reinterpret_cast<const unsigned char*>(m_p),
                                                            reinterpret_cast<const unsigned char*>(m_end));
                if (length == 0)
                    return false;
                m_p += length;
                continue;
            }
            if (c != u'\\') {
                if (isHighSurrogate(c) && m_p + 1 < m_end && isLowSurrogate(m_p[1])) {
                    m_p += 2;
                } else {
                    loneSurrogate = true;
                    ++m_p;
                }
                continue;
            }
            escaped = true;
            if (++m_p == m_end)
                return false;
            const char16_t kind = *m_p++;
            switch (kind) {
            case u'"':
            case u'\\':
            case u'b':
            case u'f':
            case u'n':
            case u'r':
            case u't':
                break;
            case u'/':
                written = false;
                break;
            case u'u': {
                if (m_end - m_p < 4)
                    return false;
                for (int i = 0; i < 4; ++i) {
                    if (hexValue(m_p[i]) < 0)
                        return false;
                }
                const int unit = hex4(m_p);
                // The writer escapes only control characters that have no short escape, as \u00xx.
                const bool shortEscape = unit == 0x08 || unit == 0x0C || unit == 0x0A || unit == 0x0D || unit == 0x09;
                if (unit >= 0x20 || shortEscape || m_p[0] != u'0' || m_p[1] != u'0'
                    || (m_p[2] >= u'A' && m_p[2] <= u'F') || (m_p[3] >= u'A' && m_p[3] <= u'F'))
                    written = false;
                m_p += 4;
                if (isLowSurrogate(static_cast<char16_t>(unit)))
                    return false;
                if (isHighSurrogate(static_cast<char16_t>(unit))) {
                    if (m_end - m_p < 6 || m_p[0] != u'\\' || m_p[1] != u'u')
                        return false;
                    for (int i = 2; i < 6; ++i) {
                        if (hexValue(m_p[i]) < 0)
                            return false;
                    }
                    if (!isLowSurrogate(static_cast<char16_t>(hex4(m_p + 2))))
                        return false;
                    m_p += 6;
                }
                break;
            }
            default:
                return false;
            }
        }
        const qsizetype size = m_p - start;
        ++m_p;
        if (static_cast<std::uint64_t>(size) > MaxCount)
            return false;
        const auto offset = static_cast<std::uint32_t>(start - m_text);
        const auto length = static_cast<std::uint32_t>(size);
        if constexpr (Utf8) {
            // Names are read as UTF-16 by everyone who takes an object apart; each name is made once.
            if (name)
                return addUtf8Name(reinterpret_cast<const unsigned char*>(start), size, escaped);
        } else if (loneSurrogate || (name && escaped)) {
            return m_nodes.addExtra(unescaped(QStringView(start, size)));
        }
        if (!escaped)
            m_nodes.add(Storage::Text, offset, length);
        else
            m_nodes.add(written ? Storage::WrittenText : Storage::EscapedText, offset, length);
        return true;
    }

    bool parseNumber()
    {
        const Char* const start = m_p;
        const bool negative = *m_p == u'-';
        if (negative)
            ++m_p;
        if (m_p == m_end)
            return false;
        if (*m_p == u'0') {
            ++m_p;
        } else if (*m_p >= u'1' && *m_p <= u'9') {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        } else {
            return false;
        }
        const Char* const wholeEnd = m_p;
        bool whole = true;
        if (m_p < m_end && *m_p == u'.') {
            whole = false;
            if (++m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == u'e' || *m_p == u'E')) {
            whole = false;
            if (++m_p < m_end && (*m_p == u'+' || *m_p == u'-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }

        const Char* const digits = negative ? start + 1 : start;
        if (whole && wholeEnd - digits <= 18) {
            std::uint64_t value = 0;
            for (const Char* d = digits; d < wholeEnd; ++d)
                value = value * 10 + static_cast<std::uint64_t>(*d - u'0');
            if (negative)
                m_nodes.addInteger(-static_cast<std::int64_t>(value));
            else
                m_nodes.addUnsigned(value);
            return true;
        }

        std::string token(static_cast<std::size_t>(m_p - start), '\0');
        for (std::size_t i = 0; i < token.size(); ++i)
            token[i] = static_cast<char>(start[i]);
        char* end = nullptr;
        if (whole) {
            // Whole numbers that overflow 64 bits are read as floating-point numbers.
            errno = 0;
            if (negative) {
                const long long value = std::strtoll(token.c_str(), &end, 10);
                if (errno == 0) {
                    m_nodes.addInteger(value);
                    return true;
                }
            } else {
                const unsigned long long value = std::strtoull(token.c_str(), &end, 10);
                if (errno == 0) {
                    m_nodes.addUnsigned(value);
                    return true;
                }
            }
        }
        const double value = cLocaleStrtod(token.c_str(), &end);
        if (!std::isfinite(value))
            return false;
        m_nodes.addFloat(value);
        return true;
    }

    // A name of UTF-8 text goes to extra once; its later repetitions point to the same place.
    bool addUtf8Name(const unsigned char* name, qsizetype size, bool escaped)
    {
        std::uint32_t hash = 2166136261u;
        for (qsizetype i = 0; i < size; ++i)
            hash = (hash ^ name[i]) * 16777619u;
        KnownName& known = m_knownNames[hash % std::size(m_knownNames)];
        if (known.size == size && known.bytes != nullptr
            && std::memcmp(known.bytes, name, static_cast<std::size_t>(size)) == 0) {
            m_nodes.add(Storage::ExtraText, known.offset, known.length);
            return true;
        }
        const QString text = escaped ? unescapedUtf8(name, size) : Utf8Text::toTextOfValid(QByteArrayView(name, size));
        const auto offset = static_cast<std::uint32_t>(m_document.extra.size());
        if (!m_nodes.addExtra(text))
            return false;
        known = {name, size, offset, static_cast<std::uint32_t>(text.size())};
        return true;
    }

    struct KnownName
    {
        const unsigned char* bytes = nullptr;
        qsizetype size = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    Document& m_document;
    NodeWriter m_nodes;
    const Char* const m_text;
    const Char* m_p;
    const Char* const m_end;
    std::vector<Frame> m_stack;
    bool m_repeatedNames = false;
    KnownName m_knownNames[64];
};

// A repeated member name is rare enough to take the reference library's way: its value keeps the first
// place and the last value. The document is then built from that library's value.
bool appendNlohmann(Document& document, const nlohmann::ordered_json& value)
{
    NodeWriter nodes(document);
    const auto appendText = [&nodes](const std::string& utf8) { return nodes.addExtra(QString::fromStdString(utf8)); };
    const auto index = static_cast<std::uint32_t>(document.nodes.size());
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::object:
        if (value.size() > MaxCount)
            return false;
        nodes.add(Storage::Object, 0, static_cast<std::uint32_t>(value.size()));
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (!appendText(member.key()) || !appendNlohmann(document, member.value()))
                return false;
        }
        document.nodes[index].value = static_cast<std::uint32_t>(document.nodes.size());
        return true;
    case nlohmann::ordered_json::value_t::array:
        if (value.size() > MaxCount)
            return false;
        nodes.add(Storage::Array, 0, static_cast<std::uint32_t>(value.size()));
        for (const auto& element : value) {
            if (!appendNlohmann(document, element))
                return false;
        }
        document.nodes[index].value = static_cast<std::uint32_t>(document.nodes.size());
        return true;
    case nlohmann::ordered_json::value_t::string:
        return appendText(value.get_ref<const std::string&>());
    case nlohmann::ordered_json::value_t::boolean:
        nodes.add(value.get<bool>() ? Storage::True : Storage::False);
        return true;
    case nlohmann::ordered_json::value_t::number_integer:
        nodes.addInteger(value.get<std::int64_t>());
        return true;
    case nlohmann::ordered_json::value_t::number_unsigned:
        nodes.addUnsigned(value.get<std::uint64_t>());
        return true;
    case nlohmann::ordered_json::value_t::number_float:
        nodes.addFloat(value.get<double>());
        return true;
    default:
        nodes.add(Storage::Null);
        return true;
    }
}

// Writes a value as nlohmann's dump() does (indent 4 or none, characters above U+007F as they are),
// with CR LF line ends, as UTF-16 or as UTF-8. A first pass with a counting sink gives the exact
// length, so the text is allocated once.
class CountingSink
{
public:
    void put(char16_t) { ++m_size; }
    void put(QStringView text) { m_size += text.size(); }
    void putUtf8(const char* bytes, qsizetype length)
    {
        for (qsizetype i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            m_size += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
        }
    }
    void putAscii(const char*, std::size_t length) { m_size += static_cast<qsizetype>(length); }
    void blanks(qsizetype count) { m_size += count; }
    qsizetype size() const { return m_size; }

private:
    qsizetype m_size = 0;
};

class WritingSink
{
public:
    explicit WritingSink(char16_t* out)
        : m_out(out)
    {
    }
    void put(char16_t c) { *m_out++ = c; }
    void put(QStringView text)
    {
        std::memcpy(m_out, text.utf16(), static_cast<std::size_t>(text.size()) * 2);
        m_out += text.size();
    }
    // Valid UTF-8, as every text of a document read from UTF-8 is.
    void putUtf8(const char* bytes, qsizetype length)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes);
        const unsigned char* const end = p + length;
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                *m_out++ = c;
                ++p;
            } else if (c < 0xE0) {
                *m_out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
            } else if (c < 0xF0) {
                *m_out++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                p += 3;
            } else {
                const char32_t point =
                    ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
                *m_out++ = QChar::highSurrogate(point);
                *m_out++ = QChar::lowSurrogate(point);
                p += 4;
            }
        }
    }
    void putAscii(const char* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            *m_out++ = static_cast<unsigned char>(text[i]);
    }
    void blanks(qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i)
            *m_out++ = u' ';
    }

private:
    char16_t* m_out;
};

class CountingSink8
{
public:
    void put(char16_t) { ++m_size; }
    void put(QStringView text)
    {
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            m_size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit >= 0xD800 && unit <= 0xDFFF) ? 2 : 3;
        }
    }
    void putUtf8(const char*, qsizetype length) { m_size += length; }
    void putAscii(const char*, std::size_t length) { m_size += static_cast<qsizetype>(length); }
    void blanks(qsizetype count) { m_size += count; }
    qsizetype size() const { return m_size; }

private:
    qsizetype m_size = 0;
};

class WritingSink8
{
public:
    explicit WritingSink8(char* out)
        : m_out(reinterpret_cast<unsigned char*>(out))
    {
    }
    void put(char16_t c) { *m_out++ = static_cast<unsigned char>(c); }
    // The texts of a document are whole: a surrogate pair is never split, and a lone surrogate was
    // read as "?" already.
    void put(QStringView text)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
        const char16_t* const end = p + text.size();
        while (p < end) {
            const char32_t c = *p++;
            if (c < 0x80) {
                *m_out++ = static_cast<unsigned char>(c);
            } else if (c < 0x800) {
                *m_out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
                *m_out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDBFF && p < end) {
                const char32_t point = QChar::surrogateToUcs4(static_cast<char16_t>(c), *p++);
                *m_out++ = static_cast<unsigned char>(0xF0 | (point >> 18));
                *m_out++ = static_cast<unsigned char>(0x80 | ((point >> 12) & 0x3F));
                *m_out++ = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
                *m_out++ = static_cast<unsigned char>(0x80 | (point & 0x3F));
            } else {
                *m_out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *m_out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *m_out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            }
        }
    }
    void putUtf8(const char* bytes, qsizetype length)
    {
        std::memcpy(m_out, bytes, static_cast<std::size_t>(length));
        m_out += length;
    }
    void putAscii(const char* text, std::size_t length)
    {
        std::memcpy(m_out, text, length);
        m_out += length;
    }
    void blanks(qsizetype count)
    {
        std::memset(m_out, ' ', static_cast<std::size_t>(count));
        m_out += count;
    }

private:
    unsigned char* m_out;
};

template <typename Sink>
void writeEscaped(Sink& sink, QStringView text)
{
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        sink.put(text.mid(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        sink.put(u'\\');
        switch (c) {
        case u'"':
            sink.put(u'"');
            break;
        case u'\\':
            sink.put(u'\\');
            break;
        case u'\b':
            sink.put(u'b');
            break;
        case u'\t':
            sink.put(u't');
            break;
        case u'\n':
            sink.put(u'n');
            break;
        case u'\f':
            sink.put(u'f');
            break;
        case u'\r':
            sink.put(u'r');
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escape[5] = {'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
            sink.putAscii(escape, 5);
            break;
        }
        }
    }
    sink.put(text.mid(plainFrom));
}

template <typename Sink>
void writeText(Sink& sink, const Document& document, std::uint32_t node)
{
    const Node& n = document.nodes[node];
    sink.put(u'"');
    switch (document.storage(node)) {
    case Storage::Text:
    case Storage::WrittenText:
        // Texts as they stand in the source need no escapes, or have the writer's own already.
        if (document.utf8)
            sink.putUtf8(document.utf8Source.constData() + n.value, n.head >> 4);
        else
            sink.put(QStringView(document.source).mid(n.value, n.head >> 4));
        break;
    case Storage::EscapedText:
        writeEscaped(sink, JsonValueText::of(document, node));
        break;
    default:
        writeEscaped(sink, document.plainText(node));
        break;
    }
    sink.put(u'"');
}

template <typename Sink>
void writeScalar(Sink& sink, const Document& document, std::uint32_t node)
{
    char buffer[64];
    const Node& n = document.nodes[node];
    const auto writeUnsigned = [&sink, &buffer](std::uint64_t value) {
        char* end = buffer + sizeof buffer;
        char* begin = end;
        do {
            *--begin = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        sink.putAscii(begin, static_cast<std::size_t>(end - begin));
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
        writeUnsigned(n.value);
        return;
    case Storage::BigUnsigned:
        writeUnsigned(document.numbers[n.value]);
        return;
    case Storage::SmallInteger:
    case Storage::BigInteger: {
        const long long value = document.storage(node) == Storage::SmallInteger
                                    ? static_cast<std::int32_t>(n.value)
                                    : static_cast<long long>(document.numbers[n.value]);
        const int length = std::snprintf(buffer, sizeof buffer, "%lld", value);
        sink.putAscii(buffer, static_cast<std::size_t>(length));
        return;
    }
    case Storage::Float: {
        double value;
        std::memcpy(&value, &document.numbers[n.value], sizeof value);
        if (!std::isfinite(value)) {
            sink.putAscii("null", 4);
            return;
        }
        // The reference library's own shortest round-trip form, so that every number reads the same.
        const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
        sink.putAscii(buffer, static_cast<std::size_t>(end - buffer));
        return;
    }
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

template <typename Sink>
void writeValue(Sink& sink, const Document& document, std::uint32_t root, bool indented)
{
    struct Frame
    {
        std::uint32_t remaining;
        bool object;
    };
    std::vector<Frame> stack;
    const auto lineBreak = [&sink, indented, &stack] {
        if (indented) {
            sink.put(u'\r');
            sink.put(u'\n');
            sink.blanks(static_cast<qsizetype>(stack.size()) * 4);
        }
    };
    const auto name = [&sink, &document, indented](std::uint32_t key) {
        writeText(sink, document, key);
        sink.put(u':');
        if (indented)
            sink.put(u' ');
    };

    std::uint32_t at = root;
    for (;;) {
        const Storage storage = document.storage(at);
        const std::uint32_t count = document.nodes[at].head >> 4;
        if ((storage == Storage::Array || storage == Storage::Object) && count > 0) {
            const bool object = storage == Storage::Object;
            sink.put(object ? u'{' : u'[');
            stack.push_back({count, object});
            lineBreak();
            ++at;
            if (object)
                name(at++);
            continue;
        }
        writeScalar(sink, document, at);
        at = document.next(at);
        for (;;) {
            if (stack.empty())
                return;
            Frame& top = stack.back();
            if (--top.remaining > 0) {
                sink.put(u',');
                lineBreak();
                if (top.object)
                    name(at++);
                break;
            }
            const bool object = top.object;
            stack.pop_back();
            lineBreak();
            sink.put(object ? u'}' : u']');
        }
    }
}

QByteArray writtenUtf8(const JsonRef& value, bool indented)
{
    CountingSink8 counter;
    writeValue(counter, *value.document(), value.nodeIndex(), indented);
    QByteArray text(counter.size(), Qt::Uninitialized);
    LargeBuffers::preferHugePages(text.constData(), static_cast<std::size_t>(text.size()));
    WritingSink8 writer(text.data());
    writeValue(writer, *value.document(), value.nodeIndex(), indented);
    return text;
}

QString written(const JsonRef& value, bool indented)
{
    CountingSink counter;
    writeValue(counter, *value.document(), value.nodeIndex(), indented);
    QString text(counter.size(), Qt::Uninitialized);
    LargeBuffers::preferHugePages(text.constData(), static_cast<std::size_t>(text.size()) * 2);
    WritingSink writer(reinterpret_cast<char16_t*>(text.data()));
    writeValue(writer, *value.document(), value.nodeIndex(), indented);
    return text;
}

bool sameNumber(const JsonRef& a, const JsonRef& b)
{
    if (a.is_number_integer() && b.is_number_integer()) {
        if (a.kind() == b.kind())
            return a.unsignedInteger() == b.unsignedInteger();
        const JsonRef& withSign = a.kind() == Kind::Integer ? a : b;
        const JsonRef& without = a.kind() == Kind::Integer ? b : a;
        return withSign.integer() >= 0 && static_cast<std::uint64_t>(withSign.integer()) == without.unsignedInteger();
    }
    const auto asDouble = [](const JsonRef& n) {
        return n.is_number_float()         ? n.floating()
               : n.kind() == Kind::Integer ? static_cast<double>(n.integer())
                                           : static_cast<double>(n.unsignedInteger());
    };
    return asDouble(a) == asDouble(b);
}
} // namespace

JsonRef::Kind JsonRef::kind() const
{
    switch (storage()) {
    case Storage::Null:
        return Kind::Null;
    case Storage::False:
    case Storage::True:
        return Kind::Boolean;
    case Storage::SmallUnsigned:
    case Storage::BigUnsigned:
        return Kind::Unsigned;
    case Storage::SmallInteger:
    case Storage::BigInteger:
        return Kind::Integer;
    case Storage::Float:
        return Kind::Float;
    case Storage::Array:
        return Kind::Array;
    case Storage::Object:
        return Kind::Object;
    default:
        return Kind::String;
    }
}

std::int64_t JsonRef::integer() const
{
    switch (storage()) {
    case Storage::SmallInteger:
        return static_cast<std::int32_t>(node().value);
    case Storage::SmallUnsigned:
        return node().value;
    case Storage::BigInteger:
    case Storage::BigUnsigned:
        return static_cast<std::int64_t>(m_document->numbers[node().value]);
    case Storage::Float:
        return static_cast<std::int64_t>(floating());
    default:
        return 0;
    }
}

std::uint64_t JsonRef::unsignedInteger() const
{
    return static_cast<std::uint64_t>(integer());
}

double JsonRef::floating() const
{
    if (storage() != Storage::Float)
        return is_number_unsigned() ? static_cast<double>(unsignedInteger()) : static_cast<double>(integer());
    double value;
    std::memcpy(&value, &m_document->numbers[node().value], sizeof value);
    return value;
}

QString JsonRef::string() const
{
    return JsonValueText::of(*m_document, m_node);
}

void JsonRef::stringInto(QString& text) const
{
    if (is_string())
        JsonValueText::into(*m_document, m_node, text);
    else
        text.clear();
}

std::size_t JsonRef::size() const
{
    if (is_structured())
        return node().head >> 4;
    return is_null() ? 0 : 1;
}

bool JsonRef::empty() const
{
    return size() == 0;
}

JsonRef JsonRef::at(std::size_t index) const
{
    if (!is_array() || index >= size())
        throw std::out_of_range("JSON array index out of range");
    std::uint32_t child = m_node + 1;
    for (std::size_t i = 0; i < index; ++i)
        child = m_document->next(child);
    return JsonRef(m_document, child);
}

bool JsonRef::operator==(const JsonRef& other) const
{
    if (is_number() && other.is_number())
        return sameNumber(*this, other);
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Null:
        return true;
    case Kind::Boolean:
        return boolean() == other.boolean();
    case Kind::String:
        return string() == other.string();
    case Kind::Array: {
        if (size() != other.size())
            return false;
        std::uint32_t mine = m_node + 1;
        std::uint32_t theirs = other.m_node + 1;
        for (std::size_t i = 0; i < size(); ++i) {
            if (JsonRef(m_document, mine) != JsonRef(other.m_document, theirs))
                return false;
            mine = m_document->next(mine);
            theirs = other.m_document->next(theirs);
        }
        return true;
    }
    case Kind::Object: {
        if (size() != other.size())
            return false;
        std::uint32_t mine = m_node + 1;
        std::uint32_t theirs = other.m_node + 1;
        for (std::size_t i = 0; i < size(); ++i) {
            if (m_document->plainText(mine) != other.m_document->plainText(theirs)
                || JsonRef(m_document, mine + 1) != JsonRef(other.m_document, theirs + 1))
                return false;
            mine = m_document->next(mine + 1);
            theirs = other.m_document->next(theirs + 1);
        }
        return true;
    }
    default:
        return false;
    }
}

JsonValue::JsonValue()
    : JsonValue(nullDocument())
{
}

JsonValue::JsonValue(std::shared_ptr<const Document> document)
    : JsonRef(document.get(), 0)
    , m_owner(std::move(document))
{
}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : JsonRef(other.m_document, other.m_node)
    , m_owner(std::move(other.m_owner))
{
    other.m_owner = nullDocument();
    other.m_document = other.m_owner.get();
    other.m_node = 0;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    if (this != &other) {
        m_owner = std::move(other.m_owner);
        m_document = other.m_document;
        m_node = other.m_node;
        other.m_owner = nullDocument();
        other.m_document = other.m_owner.get();
        other.m_node = 0;
    }
    return *this;
}

JsonValue JsonValue::array()
{
    return JsonValue(singleNodeDocument(Storage::Array));
}

JsonValue JsonValue::object()
{
    return JsonValue(singleNodeDocument(Storage::Object));
}

namespace Json
{
std::optional<JsonValue> parseStrict(const QString& text)
{
    auto document = std::make_shared<Document>();
    document->source = text;
    Parser<char16_t> parser(*document, reinterpret_cast<const char16_t*>(document->source.utf16()), text.size());
    if (!parser.parse())
        return std::nullopt;
    if (parser.repeatedNames()) {
        const nlohmann::ordered_json value = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        document = std::make_shared<Document>();
        if (!appendNlohmann(*document, value))
            return std::nullopt;
    }
    const JsonValue value(std::move(document));
    // A bare number, text or literal followed by blanks is not one JSON value for us.
    if (!value.is_structured() && !text.isEmpty() && isBlank(text.back().unicode()))
        return std::nullopt;
    return value;
}

std::optional<JsonValue> parseStrictUtf8(const QByteArray& text)
{
    auto document = std::make_shared<Document>();
    document->utf8Source = text;
    document->utf8 = true;
    Parser<unsigned char> parser(*document, reinterpret_cast<const unsigned char*>(document->utf8Source.constData()),
                                 text.size());
    if (!parser.parse())
        return std::nullopt;
    if (parser.repeatedNames()) {
        const nlohmann::ordered_json value =
            nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        document = std::make_shared<Document>();
        if (!appendNlohmann(*document, value))
            return std::nullopt;
    }
    const JsonValue value(std::move(document));
    if (!value.is_structured() && !text.isEmpty() && isBlank(static_cast<unsigned char>(text.back())))
        return std::nullopt;
    return value;
}

QString formatIndented(const JsonRef& value)
{
    return written(value, true);
}

QByteArray formatIndentedUtf8(const JsonRef& value)
{
    return writtenUtf8(value, true);
}

QString compact(const JsonRef& value)
{
    return written(value, false);
}
} // namespace Json
