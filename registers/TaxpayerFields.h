#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One element of the taxpayer register's record and the caption it is shown under.
struct TaxpayerField
{
    QString element; // "VUNP"
    QString caption; // "УНП плательщика: "
};

// The ten elements of the record, in the order the record shows them; the record, the report, the list
// check and the clipboard all read them from here.
namespace TaxpayerFields
{
constexpr int Count = 10;

const QList<TaxpayerField>& all();
const QStringList& elementNames();
QStringList captions();
} // namespace TaxpayerFields
