#pragma once

#include "listcheck/ListCheckModel.h"
#include "lists/ListExport.h"

// A table as the list check window exports it: a number, days in both of the registers' forms, empty
// values, a leading zero, and separators, a quote and a tab in texts; after the program's columns, the
// list's own ("Наименование", "Сумма, BYN"), as a list read from a table keeps them.
inline ListExport::Table exportSample()
{
    ListExport::Table table;
    table.checkedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 40, 12), Qt::OffsetFromUTC, 3 * 3600);
    table.headers = ListCheckModel::headers() + QStringList{"Наименование", "Сумма, BYN"};
    using Kind = ListExport::ColumnKind;
    table.kinds = {Kind::Number, Kind::Text, Kind::Text, Kind::Text, Kind::Date, Kind::Text, Kind::Date};
    table.rows = {
        {"100582333", "A2", "Дом, милый дом", "Действующий", "01.02.2024", "Действующий", "2015-03-31", "нет в реестре",
         "действует", "ООО «Дом»", "1250,5"},
        {"100582334", "строка 3", "", "", "", "", "", "", "неверный УНП: не сходится контрольная цифра", "", ""},
        {"012345678", "B7", "ООО \"Кавычки\"\tи табуляция", "Ошибка: 503, нет ответа", "нет данных", "", "2024-03-26",
         "", "не удалось проверить", "Кавычки; \"и\" прочее", "007"},
        {"600032395", "C9", "Альфа; Бета", "Ликвидирован", "15.06.2023", "Исключен из ЕГР", "2023-06-15",
         "в реестре с 12.03.2026", "исключён / ликвидирован · не допускается к госзакупкам", "Бета", "980000"},
    };
    return table;
}
