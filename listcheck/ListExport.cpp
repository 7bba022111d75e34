/*
 * Writes the result table to disk as CSV or XLSX. Both formats put the stamp first, then the
 * headers, then the rows, and both are built completely in memory before saveAtomically() touches
 * the disk. Failures while building the workbook or saving pass through fail(), which names the
 * file in the message.
 */
#include "listcheck/ListExport.h"

#include "platform/table/XlsxSheetWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace
{
// The message carries the bare file name, not the full path.
[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(QFileInfo(path).fileName(), reason).toStdString());
}

// A field as Excel reads it back: quoted when it holds the separator, a quote or a line break; a text
// that Excel would take for a formula gets an apostrophe first, so a server's text never runs as one.
QString csvField(const QString& text)
{
    QString field = text;
    // The apostrophe goes in before quoting, so it ends up inside the quotes: =1;2 becomes
    // "'=1;2".
    if (!field.isEmpty() && (field[0] == u'=' || field[0] == u'+' || field[0] == u'@'))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
        || field.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled too: a"b becomes "a""b".
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

void appendLine(QString& text, const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << csvField(field);
    text += quoted.join(QLatin1Char(';'));
    text += QStringLiteral("\r\n");
}

void saveAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). An exception
    // before that discards the temporary file and leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    // A short write counts as a failure, not just a returned -1.
    if (file.write(bytes) != bytes.size())
        fail(path, file.errorString());
    if (!file.commit())
        fail(path, file.errorString());
}

} // namespace

namespace ListExport
{
QString stamp(const QDateTime& checkedAt)
{
    return QStringLiteral("Проверка списка от ") + checkedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QByteArray csvBytes(const Table& table)
{
    QString text;
    appendLine(text, {stamp(table.checkedAt)});
    appendLine(text, table.headers);
    for (const QStringList& row : table.rows)
        appendLine(text, row);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void toCsv(const QString& path, const Table& table)
{
    saveAtomically(path, csvBytes(table));
}

void toXlsx(const QString& path, const Table& table)
{
    QList<QStringList> rows;
    // Two extra places for the stamp and the headers.
    rows.reserve(table.rows.size() + 2);
    rows << QStringList{stamp(table.checkedAt)} << table.headers;
    rows += table.rows;
    QByteArray bytes;
    // The writer's own exceptions are turned into the same user message as a failed save.
    try {
        bytes = XlsxSheetWriter::workbook(QStringLiteral("Проверка списка"), rows, {0, 1},
                                          {12, 12, 40, 22, 14, 22, 12, 40});
    } catch (const std::exception& error) {
        fail(path, QString::fromUtf8(error.what()));
    }
    saveAtomically(path, bytes);
}
} // namespace ListExport
