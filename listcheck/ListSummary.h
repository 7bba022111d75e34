#pragma once

#include "listcheck/CheckRow.h"
#include "lists/ListReader.h"

#include <QString>

#include <vector>

// The list check window's lines about a list: what was found in it before the check, and the counts
// while and after it runs.
namespace ListSummary
{
// "проверено 3 из 5 · действует 2 · ликвидация / банкротство 0 · прекратил деятельность 1 · прочие
// замечания 0 · не проверено 0": ceased, ending and failed kept apart; once the copy of the register of
// barred suppliers was had, "не допускается к госзакупкам N" after the active ones, which it takes from
// them and from the remarks.
QString counts(const std::vector<CheckRow>& rows);
// Which verdicts each count takes, for the counts' tooltip.
QString countsTip();

// "Найдено номеров: 3. Пропущены строки и ячейки с цифрами, но без УНП (1): строка 2 «123» — меньше
// девяти цифр.": before the check, so that nothing is dropped without a word.
QString found(const ListContents& contents);
// Every line or cell passed over, one a line (at most 100), for the tooltip.
QString passedOverList(const ListContents& contents);
} // namespace ListSummary
