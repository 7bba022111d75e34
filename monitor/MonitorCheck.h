#pragma once

#include "MonitorSetup.h"

#include <QTextStream>

// `vectris-monitor check`: one pass where the settings point. Gives the exit code: 0 when the pass
// completed, 1 when it completed and found a new change of the stop kind (liquidation and the like), 2
// when it could not run, told on `err` in Russian. With --json the output ends with the summary's line
// in every case, the reason in it when the pass did not run. Each run is recorded for `status`.
namespace MonitorCheck
{
struct Output
{
    bool json = false;     // one line a partner checked, then the summary, as JSON
    bool progress = false; // a progress line on `err` (a terminal)
};

int run(const MonitorSetup& setup, const Output& output, QTextStream& out, QTextStream& err);
// A check that did not run, told as run() tells it: `told` (else the reason) on `err`, and with --json
// the summary's line with the reason; 2.
int refuse(const QString& reason, const Output& output, QTextStream& out, QTextStream& err,
           const QString& told = QString());
} // namespace MonitorCheck
