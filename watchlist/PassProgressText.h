#pragma once

#include "watchstore/PassResult.h"

#include <QString>

// The words that tell of the watch list's pass in the background: the window's status line and the
// tray's tooltip, while it runs and once it ended.
namespace PassProgressText
{
// "Идёт ежедневная проверка: 12 из 40"; "Мои контрагенты", the icon's own words, when no pass runs
// (total 0).
QString toolTip(int done, int total);
// The tooltip's words, and `why` the pass checks the whole list when it does.
QString status(int done, int total, const QString& why);
// How the pass ended.
QString ended(const PassResult& result);
} // namespace PassProgressText
