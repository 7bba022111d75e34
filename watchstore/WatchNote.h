#pragma once

#include <QString>

// The user's note on a watched number, as the shared store keeps it: plain text of a bounded length, so
// that one pasted document cannot swell every desktop's reading of the list.
namespace WatchNote
{
constexpr int maxChars = 2000;

// The note as kept: control characters other than line ends and tabs become spaces (PostgreSQL takes
// no NUL, and none of them shows), the ends trimmed.
QString cleaned(const QString& note);
// Characters as the user counts them: a pair of UTF-16 halves is one.
int length(const QString& note);
// Why the note cannot be kept, a Russian sentence; empty when it can.
QString problem(const QString& note);
} // namespace WatchNote
