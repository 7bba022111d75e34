#pragma once

#include <QStringView>

#include <string_view>

// A guard in front of the JSON parser. Parts of the work on a parsed value (copying, formatting,
// freeing, converting) may recurse once per level of nesting, so a few hundred thousand brackets from
// a server would overflow the stack. No answer of the services comes near the bound.
namespace JsonDepth
{
constexpr int MaxDepth = 512;

// True when the brackets ("[" and "{") of the text, counted outside strings, never nest deeper than
// maxDepth. Reads the text once and validates nothing else: the parser still decides whether it is
// JSON at all.
bool isWithin(QStringView text, int maxDepth = MaxDepth);
bool isWithin(std::string_view utf8, int maxDepth = MaxDepth);
} // namespace JsonDepth
