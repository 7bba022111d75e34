#pragma once

#include "report/CheckReport.h"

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
} // namespace WindowReport
