#pragma once

#include <QtGlobal>

class ListView;

namespace StatusColors
{
constexpr quint32 Green = 0xFF008000;
constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 OrangeRed = 0xFFFF4500;
} // namespace StatusColors

// Colors the status text (Text7) of every item of the result list by its status text and its hidden
// status code (Text8). The tests run in a fixed order and a later match overrides an earlier one; an
// item that lacks one of the objects ends its own tests there, silently.
void colorStatuses(ListView& list);
