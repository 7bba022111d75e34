#pragma once

#include <QString>

struct CheckReport;

namespace CheckReports
{
// The report as HTML for a QTextDocument. Every text that came from a server is escaped, so a name that
// holds "<b>" or "&" prints as written.
QString toHtml(const CheckReport& report);
} // namespace CheckReports
