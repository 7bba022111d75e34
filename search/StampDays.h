#pragma once

#include "platform/table/TextArena.h"

#include <QStringView>

#include <cstdint>
#include <vector>

// The stamps of one date column met so far, each with the table's text of the day it became. A
// result list of many hits holds few distinct days; the stamps are kept here, apart from the table's
// texts, so that looking one up reads no other cell of the table.
class StampDays
{
public:
    // Stamps longer than this are not kept; the date columns are narrower.
    static constexpr int LongestStamp = 32;

    // The day of a stamp kept before; nullptr when there is none.
    const TextArena::Span* find(QStringView stamp) const;
    // Keeps the stamp's day; a longer stamp than LongestStamp is left out.
    void keep(QStringView stamp, TextArena::Span day);

private:
    struct Entry
    {
        std::size_t hash = 0;
        TextArena::Span day;
        int length = 0;
        char16_t text[LongestStamp] = {};
    };

    std::uint32_t* slotOf(QStringView stamp, std::size_t hash);
    void grow();

    std::vector<Entry> m_entries;
    // Open addressing over m_entries: 0 for a free slot, else the entry's index + 1; at most half full.
    std::vector<std::uint32_t> m_slots;
};
