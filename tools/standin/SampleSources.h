#pragma once

#include <QByteArray>
#include <QString>

// The stand-in's answers of the further sources, in the services' shapes: the register of suppliers
// barred from public procurement (95 rows, so three pages of 40) and the licence register. Invented, as
// every sample entity is.
//   191000069 is barred (its number given as text with blanks); 191000028 was barred and has been taken
//   off (its number given as a number); the other rows are list entities (SampleRegisters::listNumbers).
//   191000015 holds two licences, one with status and dates; 191000043 holds one; the licence register
//   fails for 191000056 (status 500); every other number holds none.
namespace SampleSources
{
constexpr int BarredSupplierCount = 95;

// One page (from 0) of `size` rows: {content, totalPages, totalElements, ...}.
QByteArray barredSuppliersPage(int page, int size);
// The licence register's answer for a number.
QByteArray licenceAnswer(const QString& number);
// The number whose licences the licence register fails to give.
QString licenceFailureNumber();
} // namespace SampleSources
