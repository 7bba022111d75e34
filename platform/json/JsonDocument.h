#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// How a parsed JSON value is kept: one immutable document of its nodes in document order (a container
// before its children, member names before their values, so member order is kept as the service sent
// it), eight bytes each, and its texts. Texts are not copied out of the parsed UTF-8 text, which the
// document shares (QByteArray is implicitly shared); a text with escapes is undone when it is read.
// Names are read as UTF-16 by everyone who takes an object apart, so each is made once, in extra.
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
    QByteArray source;                  // the parsed text, UTF-8; texts are read from it
    QString extra;                      // texts that had to be made: every member name
    std::vector<Node> nodes;            // the root first
    std::vector<std::uint64_t> numbers; // numbers that do not fit a node

    Storage storage(std::uint32_t node) const { return static_cast<Storage>(nodes[node].head & 0xF); }
    // The node after the value at `node` and everything inside it.
    std::uint32_t next(std::uint32_t node) const
    {
        const Storage kind = storage(node);
        return kind == Storage::Array || kind == Storage::Object ? nodes[node].value : node + 1;
    }
    // The text of a name (every name is made apart, in extra).
    QStringView name(std::uint32_t node) const
    {
        return QStringView(extra).mid(nodes[node].value, nodes[node].head >> 4);
    }
};
} // namespace Json
