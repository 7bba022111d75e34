#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The document information dictionary of a PDF (what a viewer's "Properties" shows). QPdfWriter of Qt
// 6.4 writes the title and the creator but has no call for the author or the subject, so the saved
// bytes get a dictionary of their own afterwards.
namespace PdfInfo
{
struct Entries
{
    QString title;
    QString author;
    QString subject;
    QString creator;
    QString producer;
    QDateTime created;
};

// The PDF with its information dictionary replaced by one of these entries, as an incremental update
// (ISO 32000-1, 7.5.6): the bytes given stay as they are, and the new dictionary, a cross-reference
// section for it alone and a trailer that points back to the first one follow them, so every reader
// takes the new dictionary and nothing else moves. Needs the classic cross-reference table and
// trailer that QPdfWriter writes; throws std::runtime_error, with a Russian reason, on other bytes.
QByteArray withEntries(const QByteArray& pdf, const Entries& entries);

// "D:20260304090507+03'00'", the form of a date in a PDF.
QByteArray dateText(const QDateTime& moment);
} // namespace PdfInfo
