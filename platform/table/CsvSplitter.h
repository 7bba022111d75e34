#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Splits delimited text as spreadsheets write it: fields between separators, a field in double quotes
// may hold separators, line breaks and doubled quotes. Lines end with LF, CR LF or CR.
namespace CsvSplitter
{
// The separator of the first line: ";" when it has one outside quotes, else a tab, else ",".
QChar guessSeparator(QStringView text);

// Every record with its fields; a final empty line gives no record.
QList<QStringList> split(QStringView text, QChar separator);
} // namespace CsvSplitter
