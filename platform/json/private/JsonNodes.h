#pragma once

#include "platform/json/JsonDocument.h"

#include <cstdint>
#include <cstring>

// Adding nodes to a document that is being built.
namespace JsonNodes
{
// Texts and containers keep their length or count in the 28 bits above the storage.
constexpr std::uint32_t MaxCount = (std::uint32_t(1) << 28) - 1;

inline std::uint32_t headOf(Json::Storage storage, std::uint32_t count = 0)
{
    return static_cast<std::uint32_t>(storage) | (count << 4);
}

inline void add(Json::Document& document, Json::Storage storage, std::uint32_t value = 0, std::uint32_t count = 0)
{
    document.nodes.push_back({headOf(storage, count), value});
}

// A number that does not fit a node goes to numbers.
inline void addBig(Json::Document& document, Json::Storage storage, std::uint64_t bits)
{
    add(document, storage, static_cast<std::uint32_t>(document.numbers.size()));
    document.numbers.push_back(bits);
}

inline void addUnsigned(Json::Document& document, std::uint64_t value)
{
    if (value <= 0xFFFFFFFFu)
        add(document, Json::Storage::SmallUnsigned, static_cast<std::uint32_t>(value));
    else
        addBig(document, Json::Storage::BigUnsigned, value);
}

inline void addInteger(Json::Document& document, std::int64_t value)
{
    if (value >= INT32_MIN && value <= INT32_MAX)
        add(document, Json::Storage::SmallInteger, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
    else
        addBig(document, Json::Storage::BigInteger, static_cast<std::uint64_t>(value));
}

inline void addFloat(Json::Document& document, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    addBig(document, Json::Storage::Float, bits);
}
} // namespace JsonNodes
