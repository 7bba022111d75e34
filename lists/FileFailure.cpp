/*
 * Looks at the path again after a failed read or write and words the cause. A chain of checks
 * takes the first cause that holds, and a general phrase stands when none does. Both public
 * functions end in withSystemText(), which puts the system's text in brackets.
 */
#include "lists/FileFailure.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QString quoted(const QString& path)
{
    return QStringLiteral("«") + QDir::toNativeSeparators(path) + QStringLiteral("»");
}

QString withSystemText(const QString& words, const QString& systemText)
{
    // A blank system text adds nothing, so the words do not end in empty brackets.
    if (systemText.trimmed().isEmpty())
        return words;
    if (words.isEmpty())
        return systemText.trimmed();
    return words + QStringLiteral(" (") + systemText.trimmed() + QLatin1Char(')');
}
} // namespace

namespace FileFailure
{
QString reading(const QString& path, const QString& systemText)
{
    const QFileInfo file(path);
    QString words;
    if (!file.exists())
        words = QStringLiteral("такого файла нет");
    else if (file.isDir())
        words = QStringLiteral("это папка, а не файл");
    else if (!file.isReadable())
        words = QStringLiteral("нет прав на чтение файла");
    else
        words = QStringLiteral("ошибка чтения");
    return withSystemText(words, systemText);
}

QString writing(const QString& path, const QString& systemText)
{
    const QFileInfo file(path);
    // The folder that would hold the file: for "/tmp/x/a.csv" it is "/tmp/x".
    const QFileInfo folder(file.absolutePath());
    QString words;
    // The order matters: a missing folder is not writable either, so its absence is told before
    // any lack of rights.
    if (file.isDir())
        words = QStringLiteral("это папка, а не файл");
    else if (!folder.exists())
        words = QStringLiteral("папки %1 нет").arg(quoted(folder.filePath()));
    else if (!folder.isDir())
        words = QStringLiteral("%1 — не папка").arg(quoted(folder.filePath()));
    else if (!folder.isWritable())
        words = QStringLiteral("нет прав на запись в папку %1").arg(quoted(folder.filePath()));
    else if (file.exists() && !file.isWritable())
        words = QStringLiteral("нет прав на запись в файл");
    else
        words = QStringLiteral("ошибка записи");
    return withSystemText(words, systemText);
}
} // namespace FileFailure
