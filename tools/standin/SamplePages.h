#pragma once

#include <QByteArray>
#include <QString>

// Simple HTML stand-ins for the two web pages the program shows for a number.
namespace SamplePages
{
// The state register's short extract for a registration number (/egrn/QR.jsp?N=<number>), of the same
// entity the stand-in's services answer for it; a page saying that nothing was found for a number they
// do not know.
QByteArray extractPage(const QString& number);
// The tax portal's debtor page (/debtor/). The number comes in the address's fragment, "#!ul;unp=<number>",
// which never reaches the server, so the page reads it with a few lines of script.
QByteArray debtorPage();
} // namespace SamplePages
