#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// The parts of a written workbook that vary with what it holds: its cell formats and the document's
// properties.
namespace XlsxWriterParts
{
// XML 1.0 allows no control characters but tab and line breaks; they are dropped.
QString xmlSafe(const QString& text);

// docProps/core.xml: the title, the creator (also the last editor) and when it was made, if valid.
QByteArray corePart(const QString& title, const QString& creator, const QDateTime& created);

// docProps/app.xml: the application that wrote the document.
QByteArray appPart(const QString& application);

// The cell formats a sheet uses: 0 plain, 1 bold, then each other pair of boldness and number format in
// the order first asked for.
class Styles
{
public:
    // The format's index in the styles part; `format` is a number format's code, empty for general.
    int index(bool bold, const QString& format);

    // xl/styles.xml with every format asked for.
    QByteArray part() const;

private:
    QList<QPair<bool, QString>> m_formats{{false, QString()}, {true, QString()}};
};
} // namespace XlsxWriterParts
