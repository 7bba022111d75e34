/*
 * Turns a result table into CSV or a workbook and puts it on disk. save() picks the format by the
 * path's suffix; both formats are built whole in memory before saveAtomically() touches the disk.
 * Every failure on the way goes through fail(), so the user sees one form of message. shownRows()
 * supplies rows as a sorted or filtered view shows them.
 */
#include "lists/ListExport.h"

#include "lists/FileFailure.h"
#include "registers/MomentText.h"

#include <QAbstractProxyModel>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace
{
[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("Не удалось сохранить файл «%1»: %2.")
                                 .arg(QFileInfo(path).fileName(), FileFailure::writing(path, reason))
                                 .toStdString());
}

// A field as spreadsheets read it back: quoted when it holds a separator any of them splits on by default
// (";", "," or a tab), a quote or a line break; a text that Excel would take for a formula gets an
// apostrophe first, so a server's text never runs as one.
QString csvField(const QString& text)
{
    QString field = text;
    if (!field.isEmpty() && (field[0] == u'=' || field[0] == u'+' || field[0] == u'@'))
        field.prepend(QLatin1Char('\''));
    static const QString quoted = QStringLiteral(";,\t\"\n\r");
    // Inner quotes are doubled before the outer ones go round, or the outer ones would be doubled
    // too: a;"b" becomes "a;""b""".
    if (std::any_of(field.begin(), field.end(), [](QChar c) { return quoted.contains(c); })) {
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
    // QSaveFile writes to a temporary file and puts it in place at commit(). Since fail() throws,
    // an earlier fault destroys the object uncommitted, and the old file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(path, file.errorString());
    if (!file.commit())
        fail(path, file.errorString());
}

} // namespace

namespace ListExport
{
QList<QStringList> shownRows(const QAbstractProxyModel& view, int columnCount,
                             const std::function<QString(int sourceRow, int column)>& textOf)
{
    QList<QStringList> rows;
    rows.reserve(view.rowCount());
    for (int row = 0; row < view.rowCount(); ++row) {
        // One proxy is undone here: above a chain of proxies this would be the next proxy's row,
        // not the last model's. The view needs at least one column, or the index is invalid and
        // the row is -1.
        const int source = view.mapToSource(view.index(row, 0)).row();
        QStringList texts;
        for (int column = 0; column < columnCount; ++column)
            texts << textOf(source, column);
        rows.append(texts);
    }
    return rows;
}

void save(const QString& path, const Table& table)
{
    // Case does not matter: "LIST.XLSX" is a workbook too, and a path without a suffix becomes
    // CSV.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        toXlsx(path, table);
    else
        toCsv(path, table);
}

QString withSuffix(const QString& path, const QString& suffix)
{
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    // Another suffix is kept, not replaced: "list.csv" saved as "xlsx" becomes "list.csv.xlsx".
    return path + QLatin1Char('.') + suffix;
}

QString saveDialogFilter(const QString& suffix)
{
    return suffix == u"xlsx" ? QStringLiteral("Книга Excel (*.xlsx)") : QStringLiteral("CSV, разделитель «;» (*.csv)");
}

QString stamp(const Table& table)
{
    QString text = table.title + QStringLiteral(" от ") + MomentText::withZone(table.checkedAt);
    if (!table.filter.isEmpty())
        text += QStringLiteral(", фильтр: ") + table.filter;
    return text;
}

QByteArray csvBytes(const Table& table)
{
    QString text;
    // With a filter the stamp holds a comma, so it comes out quoted and stays one field.
    appendLine(text, {stamp(table)});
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
    QByteArray bytes;
    try {
        bytes = xlsxBytes(table);
    } catch (const std::exception& error) {
        // A workbook that could not be built is reported like a failed write, with the cause in
        // brackets; nothing has been written yet.
        fail(path, QString::fromUtf8(error.what()));
    }
    saveAtomically(path, bytes);
}
} // namespace ListExport
