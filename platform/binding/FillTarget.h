#pragma once

#include "platform/table/TextArena.h"

#include <QString>

// What a fill link fills: a list of items, each with its own text and a text per named object. The
// texts are spans of the table's arena, whose buffer the target may share instead of copying.
class FillTarget
{
public:
    virtual ~FillTarget() = default;

    // beginFill() empties the target, endFill() shows what was added since.
    virtual void beginFill() = 0;
    virtual void endFill() = 0;
    virtual void reserveItems(int count) = 0;
    // Right after beginFill(): the texts to come are spans of this arena.
    virtual void shareTexts(const TextArena& texts) = 0;
    virtual int addItem(TextArena::Span itemText) = 0;
    // -1 for an unknown object.
    virtual int objectIndex(const QString& object) const = 0;
    // False, and nothing changes, for an unknown object index or item.
    virtual bool setObjectTextAt(int item, int objectIndex, TextArena::Span text) = 0;

protected:
    FillTarget() = default;
    FillTarget(const FillTarget&) = default;
    FillTarget& operator=(const FillTarget&) = default;
};
