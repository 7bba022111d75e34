/*
 * Reads typed values out of the flat node array of a parsed document and compares them. A JsonRef
 * is just a document pointer and a node index, so each accessor looks at the node's storage first
 * and then takes the value from the node itself, the number table or the texts. Containers are
 * walked by stepping from child to child with next(). JsonValue adds shared ownership and must
 * keep its inherited pointer in step with its owner, which the constructors and move operations
 * here see to.
 */
#include "platform/json/JsonValue.h"

#include "platform/json/private/JsonText.h"

#include <cstring>
#include <stdexcept>

using Json::Document;
using Json::Storage;
using Kind = JsonRef::Kind;

namespace
{
// The bits above the storage hold a count of zero, so an array or object made this way is empty.
std::shared_ptr<const Document> singleNodeDocument(Storage storage)
{
    auto document = std::make_shared<Document>();
    document->nodes.push_back({static_cast<std::uint32_t>(storage), 0});
    return document;
}

const std::shared_ptr<const Document>& nullDocument()
{
    // Made once and shared by all default-made and moved-from values, so these need no allocation
    // of their own.
    static const std::shared_ptr<const Document> null = singleNodeDocument(Storage::Null);
    return null;
}

bool sameNumber(const JsonRef& a, const JsonRef& b)
{
    if (a.isNumberInteger() && b.isNumberInteger()) {
        // Within one kind, equal bits mean equal numbers, so negative ones can be compared through
        // their unsigned form too.
        if (a.kind() == b.kind())
            return a.unsignedInteger() == b.unsignedInteger();
        const JsonRef& withSign = a.kind() == Kind::Integer ? a : b;
        const JsonRef& without = a.kind() == Kind::Integer ? b : a;
        // The sign is tested before the cast: otherwise -1 would equal 18446744073709551615.
        return withSign.integer() >= 0 && static_cast<std::uint64_t>(withSign.integer()) == without.unsignedInteger();
    }
    const auto asDouble = [](const JsonRef& n) {
        return n.isNumberFloat()           ? n.floating()
               : n.kind() == Kind::Integer ? static_cast<double>(n.integer())
                                           : static_cast<double>(n.unsignedInteger());
    };
    // Reached when at least one side is a Float, so 1 equals 1.0. A whole number beyond 2^53 may
    // be rounded on the way.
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
    // The four text storages differ only in where the text lies and how it is escaped, so all of
    // them are strings.
    default:
        return Kind::String;
    }
}

std::int64_t JsonRef::integer() const
{
    switch (storage()) {
    case Storage::SmallInteger:
        // The cast to 32 signed bits brings the sign back before widening: 0xFFFFFFFF gives -1,
        // not 4294967295.
        return static_cast<std::int32_t>(node().value);
    case Storage::SmallUnsigned:
        return node().value;
    case Storage::BigInteger:
    case Storage::BigUnsigned:
        // A BigUnsigned above 2^63 - 1 comes out negative here; unsignedInteger() casts it back to
        // the same bits and so to the right number.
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
    // Unsigned numbers are converted apart, since integer() would make those above 2^63 - 1
    // negative. A value that is no number gives 0.
    if (storage() != Storage::Float)
        return isNumberUnsigned() ? static_cast<double>(unsignedInteger()) : static_cast<double>(integer());
    double value;
    // The slot holds the double's bits as a 64-bit integer; copying the bytes reads them without
    // breaking the aliasing rules.
    std::memcpy(&value, &m_document->numbers[node().value], sizeof value);
    return value;
}

QString JsonRef::string() const
{
    return JsonText::of(*m_document, m_node);
}

void JsonRef::stringInto(QString& text) const
{
    if (isString())
        JsonText::into(*m_document, m_node, text);
    else
        text.clear();
}

std::size_t JsonRef::size() const
{
    if (isStructured())
        return node().head >> 4;
    return isNull() ? 0 : 1;
}

bool JsonRef::empty() const
{
    return size() == 0;
}

JsonRef JsonRef::at(std::size_t index) const
{
    if (!isArray() || index >= size())
        throw std::out_of_range("JSON array index out of range");
    // Children differ in how many nodes they span, so the walk starts at the first one and costs
    // time in proportion to the index. To visit every element, forEachElement() walks the array
    // just once.
    std::uint32_t child = m_node + 1;
    for (std::size_t i = 0; i < index; ++i)
        child = m_document->next(child);
    return JsonRef(m_document, child);
}

bool JsonRef::operator==(const JsonRef& other) const
{
    // Numbers go before the kind check, because 1 and 1.0 have different kinds and still compare
    // equal.
    if (isNumber() && other.isNumber())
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
            // next() jumps over everything nested in an element, and each side steps through its
            // own document, where the indexes may differ.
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
            // A member is its name's node followed by its value's, hence the + 1. Names are
            // compared pairwise by position, so {"a":1,"b":2} and {"b":2,"a":1} are not equal.
            if (m_document->name(mine) != other.m_document->name(theirs)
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

// The base is initialised before m_owner, so the plain pointer is read while the parameter still
// holds the document. Node 0 is the root.
JsonValue::JsonValue(std::shared_ptr<const Document> document)
    : JsonRef(document.get(), 0)
    , m_owner(std::move(document))
{
}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : JsonRef(other.m_document, other.m_node)
    , m_owner(std::move(other.m_owner))
{
    // The document has changed owner but not address, so the pointer copied above stays good. The
    // other value must be pointed at the null document, or it would keep a pointer to a document
    // it no longer owns.
    other.m_owner = nullDocument();
    other.m_document = other.m_owner.get();
    other.m_node = 0;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    // Without this check, assigning a value to itself would run into the reset below and leave it
    // null.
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
