/*
 * Turns a file, pasted text or CSV into a list of distinct numbers, each with the place it was
 * first met. fromPath() loads the bytes within the size limit, and fromFile() chooses the way by
 * signature and suffix. Workbooks and CSV both become a ListSheet and share fromSheet(); other
 * text is read by lines. Both ways first try a header that names the number column and fall back
 * to everything when that yields no number. A file that gives no number ends in a ListReadError,
 * as an unreadable one does.
 */
#include "lists/ListReader.h"

#include "lists/FileFailure.h"
#include "lists/ListColumns.h"
#include "lists/ListSheet.h"
#include "lists/NumberFinder.h"
#include "platform/net/BodyDecoder.h"
#include "platform/table/CsvSplitter.h"
#include "platform/table/XlsxSheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace
{
// The text of a line or cell as the window lists it: blanks simplified, at most 40 characters.
QString excerpt(QStringView text)
{
    const QString simple = text.toString().simplified();
    // The cut may fall right after a blank, which is trimmed so that the ellipsis touches the last
    // word.
    return simple.size() <= 40 ? simple : simple.left(40).trimmed() + QStringLiteral("…");
}

// Appends the taxpayer numbers in the text that are not yet known; text with digits but no number goes to
// `passed`, when given.
bool collect(QStringView text, const QString& place, ListContents& contents, QSet<QString>& known,
             QList<PassedOver>* passed)
{
    // `known` must be shared by all calls for one list: a number met again is dropped, and its
    // entry keeps the first place.
    const NumberFinder::NumberScan found = NumberFinder::scan(text);
    for (const QString& number : found.numbers) {
        if (!known.contains(number)) {
            known.insert(number);
            contents.entries.append({number, place});
        }
    }
    if (passed && found.passedOver)
        passed->append({place, excerpt(text), NumberFinder::reasonText(*found.passedOver)});
    // True for a repeated number as well, so a row of known numbers does not count as one without
    // any.
    return !found.numbers.isEmpty();
}

QString quotedName(const QString& fileName)
{
    return QStringLiteral("«") + QFileInfo(fileName).fileName() + QStringLiteral("»");
}

bool isUtf8(const QByteArray& bytes)
{
    // A decoder object is used because it remembers faults, whereas QString::fromUtf8() replaces
    // bad bytes without a word. The answer decides whether decodedText() goes on to windows-1251.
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
    // A few stray controls are tolerated: one in a text of 50 characters, 11 in one of 1000; the
    // next one makes it binary.
    return controls > text.size() / 100 + 1;
}

bool isZip(const QByteArray& bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

bool isOle2(const QByteArray& bytes)
{
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// An OpenDocument package names its kind in its first, uncompressed entry.
bool isOdsPackage(const QByteArray& bytes)
{
    // 128 bytes are enough: the zip entry's header takes 30, its name "mimetype" 8 and the type
    // 46, which makes 84.
    return isZip(bytes) && bytes.left(128).contains("application/vnd.oasis.opendocument.spreadsheet");
}

[[noreturn]] void refuseOldExcel(const QString& fileName)
{
    throw ListReadError(QStringLiteral("Файл %1 — книга Excel 97–2003 (.xls), её программа не читает: сохраните "
                                       "его в Excel или LibreOffice как .xlsx или .csv и откройте снова.")
                            .arg(quotedName(fileName))
                            .toStdString());
}

// "3 ячейки с формулами": the Russian plural.
QString formulaCells(int count)
{
    // 11 to 14 go by the last two digits, others by the last one: 21 takes the form of 1, 23 that
    // of 3, but 11 and 112 take the form of many.
    const int tens = count % 100;
    const int units = count % 10;
    if (units == 1 && tens != 11)
        return QStringLiteral("%1 ячейка с формулой").arg(count);
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("%1 ячейки с формулами").arg(count);
    return QStringLiteral("%1 ячеек с формулами").arg(count);
}

QString formulaNote(const QStringList& cells)
{
    // At most five places are named: for seven cells the note counts 7 and lists five and an
    // ellipsis.
    QStringList shown = cells.mid(0, 5);
    if (cells.size() > shown.size())
        shown << QStringLiteral("…");
    return formulaCells(int(cells.size()))
           + QStringLiteral(" без сохранённого значения: откройте файл в Excel или LibreOffice и сохраните его. "
                            "Ячейки: %1.")
                 .arg(shown.join(QStringLiteral(", ")));
}

// The lines of a text, which end with LF, CR LF or CR.
QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // The loop runs one step past the last character so that a final line without a break is kept
    // too. A text that ends in a break therefore gives an empty last line, and an empty text gives
    // one empty line.
    for (qsizetype i = 0; i <= size; ++i) {
        const bool end = i == size;
        if (!end && text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines << text.mid(start, i - start);
        // The LF of a CR LF pair is skipped, or each such break would add an empty line and shift
        // the line numbers shown to the user.
        if (!end && text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Cells copied from a spreadsheet come as lines of tab-separated text. Below a header row that names the
// number column, only that column is read; false when there is no such row or the column holds no number.
bool fromPastedTable(const QList<QStringView>& lines, ListContents& contents)
{
    // The first line that has a tab and a naming cell is the header; lines above it, such as a
    // title, are not read.
    for (int header = 0; header < lines.size(); ++header) {
        if (!lines[header].contains(u'\t'))
            continue;
        const QList<QStringView> headers = lines[header].split(u'\t');
        QList<int> columns;
        QStringList names;
        for (int column = 0; column < headers.size(); ++column) {
            if (NumberFinder::namesNumberColumn(headers[column])) {
                columns << column;
                names << headers[column].trimmed().toString();
            }
        }
        if (columns.isEmpty())
            continue;
        QSet<QString> known;
        for (int line = header + 1; line < lines.size(); ++line) {
            const QList<QStringView> cells = lines[line].split(u'\t');
            for (int column : columns) {
                // A line may have fewer cells than the header, so the column is checked before it
                // is used.
                if (column < cells.size())
                    collect(cells[column], QStringLiteral("строка %1").arg(line + 1), contents, known,
                            &contents.passedOver);
            }
        }
        if (contents.entries.isEmpty()) {
            // fromText() reads the same lines again after false, so what was passed over here must
            // go, or it would be listed twice.
            contents.passedOver.clear();
            return false;
        }
        // The names are joined with the inner quotes, and the pattern supplies the outer ones: A
        // and B give «A», «B».
        contents.notes << (names.size() == 1 ? QStringLiteral("Прочитан столбец «%1».")
                                             : QStringLiteral("Прочитаны столбцы «%1»."))
                              .arg(names.join(QStringLiteral("», «")));
        return true;
    }
    return false;
}

// The cells of the header row that name the number column: the topmost such row.
QList<const ListCell*> numberHeaders(const ListSheet& sheet)
{
    QList<const ListCell*> headers;
    // Relies on the cells coming row by row, from the top: the search stops at the first cell of
    // another row once a header is found. The pointers lead into sheet.cells, so the sheet must
    // outlive them unchanged.
    for (const ListCell& cell : sheet.cells) {
        if (!headers.isEmpty() && cell.row != headers.first()->row)
            break;
        if (NumberFinder::namesNumberColumn(cell.text))
            headers << &cell;
    }
    return headers;
}

// The numbers in the sheet's cells, with the cells whose formulas hold no value and those passed over.
// With header cells, only the cells below them in their columns, each passed over on its own; without,
// every cell, and a row passed over as a whole when none of its cells holds a number.
ListContents numbersOf(const ListSheet& sheet, const QList<const ListCell*>& headers, QStringList& formulas)
{
    ListContents contents;
    QSet<QString> known;
    int row = 0;
    QStringList rowTexts;
    bool rowHasNumber = false;
    // Closes the row gathered so far. Without a number in it, its joined texts are scanned once
    // more, now with a list for what is passed over, so the user gets one remark for the row
    // instead of one for each cell. The starting row 0 has nothing to close.
    const auto endRow = [&] {
        if (row > 0 && !rowHasNumber && !rowTexts.isEmpty())
            collect(rowTexts.join(QStringLiteral("; ")), QStringLiteral("строка %1").arg(row), contents, known,
                    &contents.passedOver);
        rowTexts.clear();
        rowHasNumber = false;
    };
    for (const ListCell& cell : sheet.cells) {
        // With headers, the header row itself, everything above it and the other columns are
        // skipped, so their formulas without a value are not reported either.
        if (!headers.isEmpty()
            && (cell.row <= headers.first()->row
                || std::none_of(headers.begin(), headers.end(),
                                [&cell](const ListCell* header) { return header->column == cell.column; })))
            continue;
        const QString place = XlsxCell::reference(cell.row, cell.column);
        // Noted whether or not the cell has text, so the user learns that a number may be absent
        // for this reason.
        if (cell.formulaWithoutValue)
            formulas << place;
        if (!headers.isEmpty()) {
            collect(cell.text, place, contents, known, &contents.passedOver);
            continue;
        }
        if (cell.row != row) {
            endRow();
            row = cell.row;
        }
        if (!cell.text.trimmed().isEmpty())
            rowTexts << cell.text.trimmed();
        // collect() stands first on purpose: after a number in the row, the reverse order would
        // skip the call and lose the numbers in the cells that follow. No list is passed, as
        // endRow() judges the row as a whole.
        rowHasNumber = collect(cell.text, place, contents, known, nullptr) || rowHasNumber;
    }
    // No further cell comes to close the last row, so it is closed here.
    endRow();
    return contents;
}

// The numbers of a sheet: those below a header that names their column or, without one (or should
// that column hold none), of every cell.
ListContents fromSheet(const ListSheet& sheet, bool workbook)
{
    ListContents contents;
    QList<const ListCell*> headers = numberHeaders(sheet);
    QStringList formulas;
    contents = numbersOf(sheet, headers, formulas);
    // The named column held no number, so the whole sheet is read afresh. Clearing the headers
    // also makes the note and the attached columns treat the sheet as one without a header;
    // clearing the formulas keeps cells from being listed twice.
    if (contents.entries.isEmpty() && !headers.isEmpty()) {
        headers.clear();
        formulas.clear();
        contents = numbersOf(sheet, headers, formulas);
    }
    QStringList columns;
    for (const ListCell* header : headers)
        columns << XlsxCell::reference(1, header->column).chopped(1) + QStringLiteral(" «") + header->text.trimmed()
                       + QStringLiteral("»");
    const QString what = columns.isEmpty()
                             ? QString()
                             : (columns.size() == 1 ? QStringLiteral("столбец ") : QStringLiteral("столбцы "))
                                   + columns.join(QStringLiteral(", "));
    // A workbook's note names the sheet in any case, since only one sheet was read; a CSV gets a
    // note only when a column was chosen.
    if (workbook)
        contents.notes << QStringLiteral("Прочитан лист «%1», %2.")
                              .arg(sheet.name, what.isEmpty() ? QStringLiteral("номера из всех ячеек") : what);
    else if (!what.isEmpty())
        contents.notes << QStringLiteral("Прочитан %1.").arg(what);
    if (!formulas.isEmpty())
        contents.notes << formulaNote(formulas);
    // Comes last, because it finds each entry's row by its place. Row 0 says that there is no
    // header, and the columns are then named by letter.
    ListColumns::attach(sheet, headers.isEmpty() ? 0 : headers.first()->row, contents);
    return contents;
}

ListContents fromWorkbook(const QByteArray& bytes, const QString& fileName, bool ods)
{
    ListSheet sheet;
    try {
        // Whatever fault the reader meets, the user gets one message about a damaged file; the
        // reader's own text is dropped.
        sheet = ods ? ListSheets::firstVisibleOds(bytes) : ListSheets::firstVisibleXlsx(bytes);
    } catch (const std::exception&) {
        const QString kind =
            ods ? QStringLiteral("таблицей OpenDocument (ODS)") : QStringLiteral("книгой Excel (XLSX)");
        throw ListReadError(
            QStringLiteral("Файл %1 повреждён или не является %2.").arg(quotedName(fileName), kind).toStdString());
    }
    return fromSheet(sheet, true);
}
} // namespace

namespace ListReader
{
QString openDialogFilter()
{
    return QStringLiteral("Списки (*.txt *.csv *.xlsx *.ods *.xls);;Все файлы (*)");
}

ListContents fromText(QStringView text)
{
    const QList<QStringView> lines = linesOf(text);
    ListContents contents;
    if (fromPastedTable(lines, contents))
        return contents;
    // A fresh set: numbers met in the attempt above must not count as known here.
    QSet<QString> known;
    for (int line = 0; line < lines.size(); ++line)
        collect(lines[line], QStringLiteral("строка %1").arg(line + 1), contents, known, &contents.passedOver);
    return contents;
}

ListContents fromCsv(QStringView text)
{
    ListSheet sheet;
    // The separator is guessed from the text itself, as a CSV file does not name it.
    const QList<QStringList> records = CsvSplitter::split(text, CsvSplitter::guessSeparator(text));
    for (int row = 0; row < records.size(); ++row) {
        const QStringList& fields = records[row];
        for (int column = 0; column < fields.size(); ++column) {
            // Empty fields are left out, but the others keep their column numbers. Rows and
            // columns count from 1, so the first field of the second record is placed at "A2", as
            // in a workbook.
            if (!fields[column].isEmpty())
                sheet.cells.append({row + 1, column + 1, fields[column], false});
        }
    }
    return fromSheet(sheet, false);
}

QString passedOverText(const QList<PassedOver>& passedOver, int shown)
{
    QStringList parts;
    for (const PassedOver& item : passedOver.mid(0, shown))
        parts << QStringLiteral("%1 «%2» — %3").arg(item.place, item.text, item.reason);
    QString text = parts.join(QStringLiteral("; "));
    // With five items and three shown, the text ends in "и ещё 2".
    if (passedOver.size() > shown)
        text += QStringLiteral(" и ещё %1").arg(passedOver.size() - shown);
    return text;
}

QString decodedText(const QByteArray& bytes, const QString& fileName)
{
    QString text;
    // The byte order marks are tried first, as they settle the encoding. UTF-16's marks are not
    // valid UTF-8, so without their branch such a file would be taken for windows-1251.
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
    // Checked after decoding, not on the bytes: in UTF-16 every Latin letter has a zero byte,
    // which would make a good text look binary.
    if (looksBinary(text))
        throw ListReadError(
            QStringLiteral("Файл %1 не похож на текст, CSV или книгу Excel (XLSX): в нём двоичные данные.")
                .arg(quotedName(fileName))
                .toStdString());
    return text;
}

ListContents fromFile(const QByteArray& bytes, const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    ListContents contents;
    // Stands before the suffix checks, so an old book renamed to .xlsx gets the advice to save it
    // anew rather than a message about damage.
    if (isOle2(bytes)) {
        refuseOldExcel(fileName);
    } else if (suffix == u"xlsx" || suffix == u"ods" || isZip(bytes)) {
        // The suffix alone is enough: a file named .xlsx that is no zip package is reported as
        // damaged, not read as text. A package under another name counts as XLSX unless it
        // declares itself ODS.
        contents = fromWorkbook(bytes, fileName, suffix == u"ods" || isOdsPackage(bytes));
    } else if (suffix == u"xls") {
        // Some programs save a text table under this name; a binary one is a real Excel 97–2003 book.
        QString text;
        try {
            text = decodedText(bytes, fileName);
        } catch (const ListReadError&) {
            refuseOldExcel(fileName);
        }
        contents = fromCsv(text);
    } else {
        const QString text = decodedText(bytes, fileName);
        // Only this suffix asks for CSV; any other name, or none, is read by lines, where
        // tab-separated tables are still recognised.
        if (suffix == u"csv")
            contents = fromCsv(text);
        else
            contents = fromText(text);
    }
    // The contents are lost with the exception, so the message carries what was passed over and
    // the notes. A caller that gets contents back can count on at least one entry.
    if (contents.entries.isEmpty()) {
        QString message = QStringLiteral("В файле %1 нет ни одного девятизначного номера.").arg(quotedName(fileName));
        if (!contents.passedOver.isEmpty())
            message += QStringLiteral(" Пропущено: ") + passedOverText(contents.passedOver) + QLatin1Char('.');
        if (!contents.notes.isEmpty())
            message += QLatin1Char(' ') + contents.notes.join(QLatin1Char(' '));
        throw ListReadError(message.toStdString());
    }
    return contents;
}

ListContents fromPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ListReadError(QStringLiteral("Не удалось прочитать файл %1: %2.")
                                .arg(quotedName(path), FileFailure::reading(path, file.errorString()))
                                .toStdString());
    // Refuses a large file before any of it is loaded.
    if (file.size() > MaxFileBytes)
        throw ListReadError(
            QStringLiteral("Файл %1 больше 50 МБ; разделите список на части.").arg(quotedName(path)).toStdString());
    // The size seen above may be out of date or not known, so one byte beyond the limit is asked
    // for: getting it proves the file too large, without loading the rest.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // A read that fails midway can still return bytes, and a list cut short would pass for a whole
    // one.
    if (file.error() != QFileDevice::NoError)
        throw ListReadError(QStringLiteral("Не удалось прочитать файл %1: %2.")
                                .arg(quotedName(path), FileFailure::reading(path, file.errorString()))
                                .toStdString());
    if (bytes.size() > MaxFileBytes)
        throw ListReadError(
            QStringLiteral("Файл %1 больше 50 МБ; разделите список на части.").arg(quotedName(path)).toStdString());
    return fromFile(bytes, path);
}
} // namespace ListReader
