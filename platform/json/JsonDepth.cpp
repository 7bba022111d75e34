#include "platform/json/JsonDepth.h"

namespace
{
// Brackets, quotes and the backslash are ASCII, so UTF-8 bytes and UTF-16 code units scan alike.
template <typename Char>
bool scan(const Char* begin, const Char* end, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const Char* at = begin; at != end; ++at) {
        const auto c = static_cast<char32_t>(*at);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == U'\\')
                escaped = true;
            else if (c == U'"')
                inString = false;
            continue;
        }
        switch (c) {
        case U'"':
            inString = true;
            break;
        case U'[':
        case U'{':
            if (++depth > maxDepth)
                return false;
            break;
        case U']':
        case U'}':
            // An unbalanced closing bracket is the parser's to reject.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}
} // namespace

namespace JsonDepth
{
bool isWithin(QStringView text, int maxDepth)
{
    return scan(text.utf16(), text.utf16() + text.size(), maxDepth);
}

bool isWithin(std::string_view utf8, int maxDepth)
{
    return scan(utf8.data(), utf8.data() + utf8.size(), maxDepth);
}
} // namespace JsonDepth
