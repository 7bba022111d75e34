#pragma once

#include "report/CheckReport.h"

#include <chrono>
#include <functional>

class ShownLookup;

// The check report of what the number lookup shows for its last record.
namespace LookupReport
{
// The taxpayer register's answer to the lookup and the pages' loads, in that order.
QList<ReportSource> sources(const ShownLookup& lookup);

// Reads the pages' texts (asynchronously) and then passes the whole report on. Nothing is passed if
// the lookup goes first.
void make(ShownLookup& lookup, const std::function<void(const CheckReport&)>& done);

// Calls done from the event loop once no page is loading any more, or once the limit has passed (the
// report then shows what there is). Nothing is called if the lookup goes first.
void whenPagesEnded(ShownLookup& lookup, std::chrono::milliseconds limit, const std::function<void()>& done);
} // namespace LookupReport
