#pragma once

#include <QString>

// The taxpayer number as the lookup sends it: the characters "0" to "9" of the text, in their order.
// Digits of other scripts, blanks and punctuation are dropped.
QString taxpayerNumberDigits(const QString& text);
