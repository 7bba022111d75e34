/*
 * Pulls nine-digit numbers out of a text, a CSV file or a workbook, each with the place where it
 * was first seen. fromPath() reads the file within the size limit, and fromFile() picks the format
 * and passes the content on. The three readers differ in how they cut the input and name places,
 * but share collect(), whose set of known numbers spans the whole input. File problems and a file
 * without numbers are thrown as ListReadError with a message for the user.
 */
#include "listcheck/ListReader.h"

#include "platform/net/BodyDecoder.h"
#include "platform/table/CsvSplitter.h"
#include "platform/table/XlsxSheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace
{
// Appends every run of exactly nine ASCII digits in the text that is not yet known.
void collect(QStringView text, const QString& place, QList<ListEntry>& entries, QSet<QString>& known)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // The run is read to its end before its length is judged, so a longer number is skipped,
        // not cut: "1234567890" gives nothing, while "N123456789," gives 123456789.
        while (i < size && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i - start != 9)
            continue;
        const QString number = text.mid(start, 9).toString();
        // A repeated number keeps its first place, and later ones are dropped.
        if (!known.contains(number)) {
            known.insert(number);
            entries.append({number, place});
        }
    }
}

QString quotedName(const QString& fileName)
{
    return QStringLiteral("«") + QFileInfo(fileName).fileName() + QStringLiteral("»");
}

bool isUtf8(const QByteArray& bytes)
{
    // hasError() means something only after the conversion below, so the otherwise unused string
    // has to stay. Plain ASCII passes as UTF-8 too.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs when its result becomes a string.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Control characters that no text file holds: NUL and the like, but not tab, line breaks or form feed.
bool looksBinary(QStringView text)
{
    qsizetype controls = 0;
    for (QChar c : text) {
        if (c == QChar::Null)
            return true;
        if (c < u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f')
            ++controls;
    }
    // Tolerates about one stray control character in a hundred, plus one: a text of 1000 units may
    // hold 11, and 12 make it binary. A single NUL decides at once.
    return controls > text.size() / 100 + 1;
}

bool isZip(const QByteArray& bytes)
{
    // The signature of a zip's first entry; an XLSX workbook is a zip.
    return bytes.startsWith("PK\x03\x04");
}

QList<ListEntry> fromWorkbook(const QByteArray& bytes, const QString& fileName)
{
    std::vector<XlsxCell> cells;
    try {
        // Whatever the reader throws is replaced by one message that names the file.
        cells = XlsxSheetReader::readFirstSheet(bytes);
    } catch (const std::exception&) {
        throw ListReadError(QStringLiteral("Файл %1 повреждён или не является книгой Excel (XLSX).")
                                .arg(quotedName(fileName))
                                .toStdString());
    }
    QList<ListEntry> entries;
    QSet<QString> known;
    for (const XlsxCell& cell : cells)
        collect(cell.text, XlsxCell::reference(cell.row, cell.column), entries, known);
    return entries;
}
} // namespace

namespace ListReader
{
QList<ListEntry> fromText(QStringView text)
{
    QList<ListEntry> entries;
    QSet<QString> known;
    int line = 1;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Runs one step past the end, so a last line without a line break is collected too.
    for (qsizetype i = 0; i <= size; ++i) {
        const bool end = i == size;
        if (!end && text[i] != u'\n' && text[i] != u'\r')
            continue;
        collect(text.mid(start, i - start), QStringLiteral("строка %1").arg(line), entries, known);
        // Skips the second half of a CR LF pair, which would otherwise count as an empty line and
        // shift the line numbers after it. A lone CR or LF ends a line as well.
        if (!end && text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
        ++line;
    }
    return entries;
}

QList<ListEntry> fromCsv(QStringView text)
{
    QList<ListEntry> entries;
    QSet<QString> known;
    // The separator is guessed from the text itself. Places are given as in a spreadsheet, counted
    // from 1: the second field of the third record is B3.
    const QList<QStringList> records = CsvSplitter::split(text, CsvSplitter::guessSeparator(text));
    for (int row = 0; row < records.size(); ++row) {
        const QStringList& fields = records[row];
        for (int column = 0; column < fields.size(); ++column)
            collect(fields[column], XlsxCell::reference(row + 1, column + 1), entries, known);
    }
    return entries;
}

QString decodedText(const QByteArray& bytes, const QString& fileName)
{
    QString text;
    // The order matters: byte order marks are decisive, UTF-8 is tested strictly, and windows-1251
    // comes last because almost any bytes can be read as it. UTF-16 has to be decoded before
    // looksBinary(), which would stop at its zero bytes.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder.decode(bytes.mid(2));
    } else if (isUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        // Excel and 1C write windows-1251 where UTF-8 is not asked for.
        text = BodyDecoder::decodeCharset(bytes, "windows-1251").text();
    }
    if (looksBinary(text))
        throw ListReadError(
            QStringLiteral("Файл %1 не похож на текст, CSV или книгу Excel (XLSX): в нём двоичные данные.")
                .arg(quotedName(fileName))
                .toStdString());
    return text;
}

QList<ListEntry> fromFile(const QByteArray& bytes, const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QList<ListEntry> entries;
    // Content counts as well as the name: a workbook renamed to .csv is still read as a workbook.
    // A file named .xlsx that is no zip also goes there and gets the message about a damaged
    // workbook.
    if (suffix == u"xlsx" || isZip(bytes)) {
        entries = fromWorkbook(bytes, fileName);
    } else {
        const QString text = decodedText(bytes, fileName);
        entries = suffix == u"csv" ? fromCsv(text) : fromText(text);
    }
    // A returned list therefore has at least one entry.
    if (entries.isEmpty())
        throw ListReadError(
            QStringLiteral("В файле %1 нет ни одного девятизначного номера.").arg(quotedName(fileName)).toStdString());
    return entries;
}

QList<ListEntry> fromPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ListReadError(QStringLiteral("Не удалось прочитать файл %1: %2.")
                                .arg(quotedName(path), file.errorString())
                                .toStdString());
    // Refuses a large file before any of it is loaded.
    if (file.size() > MaxFileBytes)
        throw ListReadError(
            QStringLiteral("Файл %1 больше 50 МБ; разделите список на части.").arg(quotedName(path)).toStdString());
    // Asks for one byte over the limit, so a file that grew after the size check, or did not
    // report its true size, is caught below and not silently cut short.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw ListReadError(QStringLiteral("Не удалось прочитать файл %1: %2.")
                                .arg(quotedName(path), file.errorString())
                                .toStdString());
    if (bytes.size() > MaxFileBytes)
        throw ListReadError(
            QStringLiteral("Файл %1 больше 50 МБ; разделите список на части.").arg(quotedName(path)).toStdString());
    return fromFile(bytes, path);
}
} // namespace ListReader
