#pragma once

#include "platform/json/JsonDocument.h"

// The parser behind Json::parseStrictUtf8.
namespace JsonParser
{
// Parses the document's source (UTF-8) into its nodes with the grammar and values of
// nlohmann::json::parse, without recursion. False for a text that is not exactly one value, for one
// nested deeper than JsonDepth::MaxDepth, and for one that a node cannot hold (a text beyond 4 GB, a
// text or container beyond 256 M characters or elements). `repeatedNames` tells whether some object
// has a name twice; its members are then all still there, in the order written
// (JsonRepeatedNames takes them away).
bool parse(Json::Document& document, bool& repeatedNames);
} // namespace JsonParser
