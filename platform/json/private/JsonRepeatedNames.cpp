/*
 * Detects objects that repeat a member name and rebuilds a document without the repetitions. A
 * document is a flat run of nodes: a container is followed by its contents, an object's contents
 * alternate name and value, and next() leads past a value however deep it is. Since a container
 * also stores where it ends, dropping members moves later nodes, and the copy has to write new
 * ends and counts.
 */
#include "platform/json/private/JsonRepeatedNames.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <vector>

using Json::Document;
using Json::Storage;

namespace
{
constexpr std::uint32_t Written = std::numeric_limits<std::uint32_t>::max();

// Copies the value at `node` and what it holds to the end of `to`; the nodes keep their texts' and
// numbers' places, which `to` shares with `from`.
void copyValue(const Document& from, std::uint32_t node, Document& to)
{
    const Storage storage = from.storage(node);
    const std::uint32_t end = from.next(node);
    const auto index = static_cast<std::uint32_t>(to.nodes.size());
    to.nodes.push_back(from.nodes[node]);
    if (storage == Storage::Array) {
        for (std::uint32_t child = node + 1; child < end; child = from.next(child))
            copyValue(from, child, to);
    } else if (storage == Storage::Object) {
        // The last member of each name, found by its name's first place.
        QHash<QStringView, std::uint32_t> lastOf;
        for (std::uint32_t key = node + 1; key < end; key = from.next(key + 1))
            lastOf.insert(from.name(key), key);
        std::uint32_t count = 0;
        // For {"a":1,"b":2,"a":3} the walk meets a first and copies the value stored last, 3; then
        // comes b; the second a finds Written and is skipped, which leaves a:3, b:2 and a count of
        // 2.
        for (std::uint32_t key = node + 1; key < end; key = from.next(key + 1)) {
            std::uint32_t& last = lastOf[from.name(key)];
            if (last == Written)
                continue;
            to.nodes.push_back(from.nodes[key]);
            copyValue(from, last + 1, to);
            last = Written;
            ++count;
        }
        to.nodes[index].head = static_cast<std::uint32_t>(storage) | (count << 4);
    } else {
        // In a text or number node `value` is its place, which the end written below would
        // overwrite.
        return;
    }
    to.nodes[index].value = static_cast<std::uint32_t>(to.nodes.size());
}
} // namespace

namespace JsonRepeatedNames
{
bool within(const Document& document, std::uint32_t object, std::uint32_t count)
{
    // Up to 16 names are compared pairwise, at most 120 comparisons, without allocating; longer
    // objects take the hash set.
    if (count <= 16) {
        std::uint32_t names[16];
        for (std::uint32_t key = object + 1, i = 0; i < count; ++i, key = document.next(key + 1))
            names[i] = key;
        for (std::uint32_t i = 0; i < count; ++i) {
            const QStringView name = document.name(names[i]);
            for (std::uint32_t j = i + 1; j < count; ++j) {
                const QStringView other = document.name(names[j]);
                if (name.size() == other.size() && name == other)
                    return true;
            }
        }
        return false;
    }
    QSet<QStringView> seen;
    seen.reserve(static_cast<qsizetype>(count));
    for (std::uint32_t key = object + 1, i = 0; i < count; ++i, key = document.next(key + 1)) {
        const QStringView name = document.name(key);
        if (seen.contains(name))
            return true;
        seen.insert(name);
    }
    return false;
}

Document removed(const Document& document)
{
    Document copy;
    copy.source = document.source;
    copy.extra = document.extra;
    copy.numbers = document.numbers;
    // The copy drops nodes but never adds one, so this room suffices.
    copy.nodes.reserve(document.nodes.size());
    copyValue(document, 0, copy);
    return copy;
}
} // namespace JsonRepeatedNames
