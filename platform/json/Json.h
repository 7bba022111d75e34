#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The program's JSON value. A parsed value is one immutable document: its nodes in document order
// (a container before its children, member names before their values, so member order is kept as the
// service sent it), eight bytes each, and its texts. Texts are not copied out of the parsed text,
// which the document shares (QString is implicitly shared); a text with escapes is undone when it is
// read. A JsonValue is a value type; since a document never changes, a copy shares it, and freeing
// the last copy frees it.
namespace Json
{
// How a node keeps its value (the low four bits of its head).
enum class Storage : std::uint32_t
{
    Null,
    False,
    True,
    SmallUnsigned, // value: the number
    SmallInteger,  // value: the number's 32 bits; written with a minus sign
    BigUnsigned,   // value: index into numbers
    BigInteger,    // value: index into numbers; written with a minus sign
    Float,         // value: index into numbers, the double's bits
    Text,          // value: offset in source; no escapes
    EscapedText,   // value: offset in source of the text as written, escapes and all
    WrittenText,   // the same, and its escapes are those the writer makes, so it is written as it came
    ExtraText,     // value: offset in extra
    Array,         // value: the node after the array's last element
    Object,        // value: the node after the object's last member
};

struct Node
{
    std::uint32_t head;  // storage in the low four bits; elements, members or text length above them
    std::uint32_t value; // see Storage
};

struct Document
{
    QString source;                     // the parsed text, when it was UTF-16; texts are read from it
    QByteArray utf8Source;              // the parsed text, when it was UTF-8 (then every name is in extra)
    bool utf8 = false;                  // which of the two the texts point into
    QString extra;                      // texts that had to be made: names with escapes, lone surrogates
    std::vector<Node> nodes;            // the root first
    std::vector<std::uint64_t> numbers; // numbers that do not fit a node

    Storage storage(std::uint32_t node) const { return static_cast<Storage>(nodes[node].head & 0xF); }
    // The node after the value at `node` and everything inside it.
    std::uint32_t next(std::uint32_t node) const
    {
        const Storage kind = storage(node);
        return kind == Storage::Array || kind == Storage::Object ? nodes[node].value : node + 1;
    }
    // The text of a name, or of a UTF-16 text without escapes.
    QStringView plainText(std::uint32_t node) const
    {
        const QString& buffer = storage(node) == Storage::ExtraText ? extra : source;
        return QStringView(buffer).mid(nodes[node].value, nodes[node].head >> 4);
    }
};
} // namespace Json

// A read-only view of one value inside a document. It is valid as long as a JsonValue owning the
// document lives. The query names follow the usual C++ JSON libraries.
class JsonRef
{
public:
    enum class Kind : std::uint8_t
    {
        Null,
        Boolean,
        Integer,  // a whole number written with a minus sign
        Unsigned, // a whole number of zero or more
        Float,
        String,
        Array,
        Object,
    };

    Kind kind() const;
    bool is_null() const { return kind() == Kind::Null; }
    bool is_boolean() const { return kind() == Kind::Boolean; }
    bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Unsigned || kind() == Kind::Float; }
    bool is_number_integer() const { return kind() == Kind::Integer || kind() == Kind::Unsigned; }
    bool is_number_unsigned() const { return kind() == Kind::Unsigned; }
    bool is_number_float() const { return kind() == Kind::Float; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }
    bool is_structured() const { return is_array() || is_object(); }
    bool is_primitive() const { return !is_structured(); }

    bool boolean() const { return storage() == Json::Storage::True; }
    std::int64_t integer() const;
    std::uint64_t unsignedInteger() const;
    double floating() const;
    // The text of a string, escapes undone; empty for any other kind.
    QString string() const;
    // The same into `text`, whose room is kept for the next text read into it: a table filled from a
    // hundred thousand values reads them all through one buffer.
    void stringInto(QString& text) const;

    // Elements or members of a container; 0 for null, 1 for any other value.
    std::size_t size() const;
    // True for null and for an empty container.
    bool empty() const;
    // An element of an array; throws std::out_of_range for any other value or index.
    JsonRef at(std::size_t index) const;

    // Calls f(element) for every element of an array, in order; nothing for other values.
    template <typename F>
    void forEachElement(F&& f) const
    {
        if (!is_array())
            return;
        std::uint32_t child = m_node + 1;
        for (std::uint32_t i = 0, count = node().head >> 4; i < count; ++i) {
            f(JsonRef(m_document, child));
            child = m_document->next(child);
        }
    }

    // Calls f(name, value) for every member of an object, in order (names with escapes undone);
    // nothing for other values.
    template <typename F>
    void forEachMember(F&& f) const
    {
        if (!is_object())
            return;
        std::uint32_t key = m_node + 1;
        for (std::uint32_t i = 0, count = node().head >> 4; i < count; ++i) {
            const JsonRef value(m_document, key + 1);
            f(m_document->plainText(key), value);
            key = m_document->next(key + 1);
        }
    }

    // Equal kinds and contents, members in the same order; numbers compare by value.
    bool operator==(const JsonRef& other) const;
    bool operator!=(const JsonRef& other) const { return !(*this == other); }

    const Json::Document* document() const { return m_document; }
    // The length of the text the whole document was parsed from, in UTF-16 units or UTF-8 bytes: about
    // as much as the texts of all its values together take as UTF-16.
    qsizetype sourceLength() const
    {
        return m_document->utf8 ? m_document->utf8Source.size() : m_document->source.size();
    }
    std::uint32_t nodeIndex() const { return m_node; }

protected:
    JsonRef(const Json::Document* document, std::uint32_t node)
        : m_document(document)
        , m_node(node)
    {
    }

    const Json::Node& node() const { return m_document->nodes[m_node]; }
    Json::Storage storage() const { return m_document->storage(m_node); }

    const Json::Document* m_document;
    std::uint32_t m_node;
};

class JsonValue : public JsonRef
{
public:
    // Null.
    JsonValue();
    explicit JsonValue(std::shared_ptr<const Json::Document> document);
    JsonValue(const JsonValue& other) = default;
    JsonValue& operator=(const JsonValue& other) = default;
    // The value moved from is left null.
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(JsonValue&& other) noexcept;

    static JsonValue array();
    static JsonValue object();

private:
    std::shared_ptr<const Json::Document> m_owner;
};

namespace Json
{
// Parses text that must be exactly one JSON value. Blanks may stand before the value and between its
// tokens; after the value only when it is an array or an object. Never throws: no value on any fault.
// The grammar and the values are those of the usual C++ JSON library (nlohmann): RFC 8259 without
// extensions, a leading byte order mark skipped, whole numbers kept whole while they fit 64 bits, a
// repeated member name keeping its first place with its last value.
std::optional<JsonValue> parseStrict(const QString& text);
// The same for UTF-8 text, which must be valid UTF-8 as well.
std::optional<JsonValue> parseStrictUtf8(const QByteArray& text);

// Indented form: four blanks per level, lines ending with CR LF, characters above U+007F as they are.
QString formatIndented(const JsonRef& value);
// The same text in UTF-8.
QByteArray formatIndentedUtf8(const JsonRef& value);

// Compact form without white space.
QString compact(const JsonRef& value);
} // namespace Json
