/*
 * Sets a PDF's document information without rewriting the file: withEntries() finds the last
 * trailer, then appends a new version of the information object, a cross-reference section for it
 * and a trailer leading back to the old one. It expects a file with a plain trailer and no earlier
 * update, and throws std::runtime_error on anything else.
 */
#include "report/PdfInfo.h"

#include <QRegularExpression>

#include <stdexcept>

namespace
{
[[noreturn]] void unreadable(const char* what)
{
    throw std::runtime_error(std::string("в записанном PDF не найден ") + what);
}

// A text string as UTF-16 with its byte order mark, written in hex: no character needs escaping.
QByteArray textString(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        // High byte first, as the FE FF mark promises: "A" becomes <FEFF0041>.
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The whole number after the key in a dictionary's text, or -1.
qint64 numberAfter(const QString& dictionary, const QString& key, QString* generation = nullptr)
{
    // The second group matches only a reference: "/Info 12 0 R" gives 12 and generation "0", while
    // "/Size 20" gives 20 and an empty generation.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("/%1\\s+(\\d+)(?:\\s+(\\d+)\\s+R)?").arg(key)).match(dictionary);
    if (!match.hasMatch())
        return -1;
    if (generation)
        *generation = match.captured(2);
    return match.captured(1).toLongLong();
}
} // namespace

namespace PdfInfo
{
QByteArray dateText(const QDateTime& moment)
{
    const int offset = moment.offsetFromUtc();
    // The sign is written separately, so the division works on the absolute value: -12600 seconds
    // is 210 minutes, written -03'30'.
    const int minutes = qAbs(offset) / 60;
    return "D:" + moment.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+')
           + QStringLiteral("%1'%2'")
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                 .toLatin1();
}

QByteArray withEntries(const QByteArray& pdf, const Entries& entries)
{
    // The last trailer: "trailer << ... >> startxref <offset of the last cross-reference section> %%EOF".
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = pdf.lastIndexOf("trailer", startxref);
    if (startxref < 0 || trailer < 0)
        unreadable("конец файла (trailer)");
    const QByteArray dictionary = pdf.mid(trailer + 7, startxref - trailer - 7).trimmed();
    const QString trailerText = QString::fromLatin1(dictionary);
    bool offsetRead = false;
    // The offset stands between "startxref" (9 characters) and "%%EOF"; cutting at the first '%'
    // leaves just the number to parse.
    const qint64 previous = QString::fromLatin1(pdf.mid(startxref + 9, 32))
                                .section(QLatin1Char('%'), 0, 0)
                                .trimmed()
                                .toLongLong(&offsetRead);
    QString generation;
    const qint64 info = numberAfter(trailerText, QStringLiteral("Info"), &generation);
    // A trailer that already has /Prev is refused, because the new trailer copies this dictionary
    // and adds a /Prev of its own.
    if (!offsetRead || !dictionary.startsWith("<<") || trailerText.contains(QLatin1String("/Prev")) || info < 0
        || generation.isEmpty() || numberAfter(trailerText, QStringLiteral("Root")) < 0)
        unreadable("словарь сведений о документе");

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 infoAt = pdf.size() + update.size();
    // The same number and generation are used again, so the copied /Info reference now finds this
    // object. It replaces the old one whole: entries not written here are not carried over.
    update += QByteArray::number(info) + ' ' + generation.toLatin1() + " obj\n<<\n";
    update += "/Title " + textString(entries.title) + '\n';
    update += "/Author " + textString(entries.author) + '\n';
    update += "/Subject " + textString(entries.subject) + '\n';
    update += "/Creator " + textString(entries.creator) + '\n';
    update += "/Producer " + textString(entries.producer) + '\n';
    if (entries.created.isValid())
        update += "/CreationDate (" + dateText(entries.created) + ")\n";
    update += ">>\nendobj\n";

    // Each entry of a cross-reference section is 20 bytes long, its line end included.
    const qint64 xrefAt = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(info) + " 1\n";
    // For an object at 5120 with generation 0 this writes "0000005120 00000 n " and a line feed.
    update += QString::asprintf("%010lld %05d n \n", infoAt, generation.toInt()).toLatin1();
    // mid(2) drops the old "<<" but keeps its ">>", which closes the new dictionary. The copied
    // /Size still holds, as no object number was added.
    update += "trailer\n<<\n/Prev " + QByteArray::number(previous) + '\n' + dictionary.mid(2) + '\n';
    update += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    // The old bytes stay first and unchanged, so the offsets recorded in them remain true.
    return pdf + update;
}
} // namespace PdfInfo
