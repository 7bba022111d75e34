#pragma once

#include "platform/json/JsonDocument.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>

// A read-only view of one value inside a parsed document (JsonDocument.h). It is valid as long as a
// JsonValue owning the document lives.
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
    bool isNull() const { return kind() == Kind::Null; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Unsigned || kind() == Kind::Float; }
    bool isNumberInteger() const { return kind() == Kind::Integer || kind() == Kind::Unsigned; }
    bool isNumberUnsigned() const { return kind() == Kind::Unsigned; }
    bool isNumberFloat() const { return kind() == Kind::Float; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isStructured() const { return isArray() || isObject(); }
    bool isPrimitive() const { return !isStructured(); }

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
        if (!isArray())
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
        if (!isObject())
            return;
        std::uint32_t key = m_node + 1;
        for (std::uint32_t i = 0, count = node().head >> 4; i < count; ++i) {
            const JsonRef value(m_document, key + 1);
            f(m_document->name(key), value);
            key = m_document->next(key + 1);
        }
    }

    // Equal kinds and contents, members in the same order; numbers compare by value.
    bool operator==(const JsonRef& other) const;
    bool operator!=(const JsonRef& other) const { return !(*this == other); }

    const Json::Document* document() const { return m_document; }
    // The length in UTF-8 bytes of the text the whole document was parsed from: about as much as the
    // texts of all its values together take as UTF-16.
    qsizetype sourceLength() const { return m_document->source.size(); }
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

// A JsonRef that owns its document. Since a document never changes, a copy shares it (it copies in no
// time), and freeing the last copy frees it.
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
