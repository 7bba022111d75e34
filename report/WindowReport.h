#pragma once

#include "report/CheckReport.h"

#include <chrono>
#include <functional>

class TTabbedForm;

// The check report of what the window shows for the last number lookup.
namespace WindowReport
{
// The ten values as the record on "Налоговая" shows them, top to bottom.
QStringList shownValues(const TTabbedForm& window);

// The taxpayer register's answer to the lookup and the two pages' loads, in that order.
QList<ReportSource> sources(const TTabbedForm& window);

// Reads the two pages' texts (asynchronously) and then passes the whole report on. Nothing is passed
// if the window goes first.
void make(TTabbedForm& window, const std::function<void(const CheckReport&)>& done);

// Calls done from the event loop once neither page is loading any more, or once the limit has passed
// (the report then shows what there is). Nothing is called if the window goes first.
void whenPagesEnded(TTabbedForm& window, std::chrono::milliseconds limit, const std::function<void()>& done);
} // namespace WindowReport
