/*
 * Keeps one JSON record of the latest run, replaced at each keep() and marked with the list's
 * description, so that read() can turn down a record made on another list.
 */
#include "MonitorRecord.h"

#include "lists/FileFailure.h"
#include "registers/ProgramFiles.h"
#include "storage/StoreLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

QString MonitorRecord::keep(const StoreLocation& location, const QJsonObject& summary)
{
    const QString path = ProgramFiles::monitorRecordFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QJsonObject record{
        {QStringLiteral("ranAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("location"), StoreLocations::describe(location)},
        {QStringLiteral("summary"), summary},
    };
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the previous record as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson()) < 0 || !file.commit())
        return QStringLiteral("Не удалось записать итог запуска в %1: %2.")
            .arg(QDir::toNativeSeparators(path), FileFailure::writing(path, file.errorString()));
    return QString();
}

std::optional<MonitorRecord> MonitorRecord::read(const StoreLocation& location)
{
    QFile file(ProgramFiles::monitorRecordFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Broken JSON gives an empty object here, whose missing "ranAt" makes an invalid date; the
    // check below then answers as if there were no record.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    MonitorRecord record;
    record.ranAt = QDateTime::fromString(object.value(QStringLiteral("ranAt")).toString(), Qt::ISODate);
    record.location = object.value(QStringLiteral("location")).toString();
    record.summary = object.value(QStringLiteral("summary")).toObject();
    if (!record.ranAt.isValid() || record.location != StoreLocations::describe(location))
        return std::nullopt;
    return record;
}
