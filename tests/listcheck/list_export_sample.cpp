// Writes the sample table as the list check exports it (sample.xlsx, sample.csv) into the folder given,
// with expected.json: the rows a spreadsheet should show for each file, for scripts/check-exports.sh.
#include "tests/listcheck/ExportSample.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace
{
// The rows with the stamp and the headers first; in the workbook, days read as the date cells show them.
QJsonArray shownRows(const ListExport::Table& table, bool workbook)
{
    QJsonArray rows;
    rows.append(QJsonArray{ListExport::stamp(table)});
    rows.append(QJsonArray::fromStringList(table.headers));
    for (const QStringList& row : table.rows) {
        QJsonArray cells;
        for (int column = 0; column < row.size(); ++column) {
            const QDate day = QDate::fromString(row[column], QStringLiteral("yyyy-MM-dd"));
            const bool isDate = column < table.kinds.size() && table.kinds[column] == ListExport::ColumnKind::Date;
            cells.append(workbook && isDate && day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy"))
                                                             : row[column]);
        }
        rows.append(cells);
    }
    return rows;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: list_export_sample FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const ListExport::Table table = exportSample();
    try {
        ListExport::toXlsx(folder.filePath(QStringLiteral("sample.xlsx")), table);
        ListExport::toCsv(folder.filePath(QStringLiteral("sample.csv")), table);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    QFile expected(folder.filePath(QStringLiteral("expected.json")));
    const QJsonObject rows{{QStringLiteral("xlsx"), shownRows(table, true)},
                           {QStringLiteral("csv"), shownRows(table, false)}};
    if (!expected.open(QIODevice::WriteOnly) || expected.write(QJsonDocument(rows).toJson()) < 0) {
        std::fprintf(stderr, "cannot write expected.json\n");
        return 1;
    }
    return 0;
}
