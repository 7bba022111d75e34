#pragma once

#include <QString>
#include <QtGlobal>

// The colours in which the program's windows and documents show how much a finding weighs (ARGB), the
// same in the dossier, the report, the list check and the watch list. The states' own colours are
// RegisterStates' (the name search colours its hits with them, as it always has).
namespace Palette
{
// A stop sign, a change that ends the partner: darker than the states' red, since it is text to read.
constexpr quint32 Stop = 0xFFC00000;
constexpr quint32 Warning = 0xFFCC7000;
constexpr quint32 Good = 0xFF008000;
// What could not be checked.
constexpr quint32 Unchecked = 0xFF606060;
// Captions, periods and sources beside the facts.
constexpr quint32 Muted = 0xFF555555;
// The background of an event that stands out.
constexpr quint32 Highlight = 0xFFFFF1CC;

// "#c00000", for HTML and style sheets.
QString css(quint32 argb);
} // namespace Palette
