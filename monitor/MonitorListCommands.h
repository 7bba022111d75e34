#pragma once

#include "MonitorSetup.h"

#include <QStringList>
#include <QTextStream>

// The list's own commands without a window: each opens the store where the settings point, does its
// work and gives the exit code (0 done, 2 could not, told on `err` in Russian).
namespace MonitorListCommands
{
// Every entry: number, name, last verdict, last check, last changes; tab-separated.
int list(const MonitorSetup& setup, QTextStream& out, QTextStream& err);
// Numbers, or files of numbers (text, CSV, XLSX, ODS, read as the window reads them). Numbers without a
// valid check digit are left out and named.
int add(const MonitorSetup& setup, const QStringList& arguments, QTextStream& out, QTextStream& err);
int remove(const MonitorSetup& setup, const QStringList& numbers, QTextStream& out, QTextStream& err);
// The list as the window exports it; `suffix` "csv" or "xlsx".
int exportTo(const MonitorSetup& setup, const QString& suffix, const QString& path, QTextStream& out, QTextStream& err);
} // namespace MonitorListCommands
