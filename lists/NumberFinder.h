#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>

// Tells taxpayer numbers from the other nine-digit runs of a counterparty list.
namespace NumberFinder
{
// The nine-digit numbers in a line or a cell, in order. Digits may come in groups of three joined by a
// space, a no-break or thin space or a hyphen ("290 000 118"). Skipped: digits of a longer number, of a
// decimal ("123456789,50"), of a grouped amount, of an account (IBAN "BY13NBRB..."), 000000000, and a
// number right after a word that names something else: a phone ("тел.", "+375"), an account ("р/с",
// "счёт"), a Russian КПП or БИК, a contract.
QStringList numbersIn(QStringView text);

// Why digits were not taken for a taxpayer number.
enum class NotANumber
{
    TooFewDigits,
    TooManyDigits,
    Zeros,
    Amount,    // a decimal or a grouped amount
    Account,   // an IBAN or digits after "р/с", "счёт"
    Phone,     // after "тел.", "+375" and the like
    OtherCode, // a contract's number, a Russian КПП or БИК, a bank code
};

// What numbersIn() finds, and for text with digits but no number, why its likeliest digits were not one.
struct NumberScan
{
    QStringList numbers;
    std::optional<NotANumber> passedOver;
};
NumberScan scan(QStringView text);

// "меньше девяти цифр", "телефон", …: the reason as the list check window shows it.
QString reasonText(NotANumber reason);

// Whether a header cell names the column of taxpayer numbers: "УНП", "UNP", "Учётный номер", also with
// words or punctuation after them ("УНП:", "УНП контрагента"), never with digits.
bool namesNumberColumn(QStringView header);
} // namespace NumberFinder
