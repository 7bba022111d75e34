#pragma once

#include <QStringList>
#include <QStringView>

// Tells taxpayer numbers from the other nine-digit runs of a counterparty list.
namespace NumberFinder
{
// The nine-digit numbers in a line or a cell, in order. Digits may come in groups of three joined by a
// space, a no-break or thin space or a hyphen ("290 000 118"). Skipped: digits of a longer number, of a
// decimal ("123456789,50"), of a grouped amount, of an account (IBAN "BY13NBRB..."), 000000000, and a
// number right after a word that names something else: a phone ("тел.", "+375"), an account ("р/с",
// "счёт"), a Russian КПП or БИК, a contract.
QStringList numbersIn(QStringView text);

// Whether a header cell names the column of taxpayer numbers: "УНП", "UNP", "Учётный номер", also with
// words or punctuation after them ("УНП:", "УНП контрагента"), never with digits.
bool namesNumberColumn(QStringView header);
} // namespace NumberFinder
