#pragma once

#include "platform/json/JsonDocument.h"

#include <cstdint>

// Objects that have a name twice. Rare in answers, so the parser keeps every member as written and the
// document is copied without the repetitions afterwards.
namespace JsonRepeatedNames
{
// True when the object at `object`, of `count` members, has a name twice.
bool within(const Json::Document& document, std::uint32_t object, std::uint32_t count);

// A copy of the document's value in which each object keeps a repeated name once, in its first place
// with its last value, as the usual library reads such an object. The copy shares the source.
Json::Document removed(const Json::Document& document);
} // namespace JsonRepeatedNames
