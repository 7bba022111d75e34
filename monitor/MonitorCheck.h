#pragma once

#include "MonitorSetup.h"

#include <QTextStream>

// `vectris-monitor check`: one pass where the settings point. Gives the exit code: 0 when the pass
// completed, 1 when it completed and found a new change of the stop kind (liquidation and the like), 2
// when it could not run, told on `err` in Russian.
namespace MonitorCheck
{
struct Output
{
    bool json = false;     // one line a partner checked, then the summary, as JSON
    bool progress = false; // a progress line on `err` (a terminal)
};

int run(const MonitorSetup& setup, const Output& output, QTextStream& out, QTextStream& err);
} // namespace MonitorCheck
