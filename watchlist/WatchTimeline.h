#pragma once

#include "watchstore/WatchStore.h"

#include <QString>

// The history of one watched number as the window shows it: every check, newest first, with its
// verdict, what it saw and what changed.
namespace WatchTimeline
{
QString html(const WatchEntry& entry, const QList<CheckRecord>& checks);
} // namespace WatchTimeline
