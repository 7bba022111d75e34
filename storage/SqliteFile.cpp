#include "storage/SqliteFile.h"

#include "registers/ProgramFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <algorithm>
#include <stdexcept>

namespace
{
// SQLite's primary result codes; the driver may give extended ones, whose low byte is the primary.
constexpr int sqliteCorrupt = 11;
constexpr int sqliteNotADatabase = 26;

const QStringList companions = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
} // namespace

QString SqliteFile::defaultPath()
{
    QString path = ProgramFiles::databaseFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

bool SqliteFile::mayBeDatabase(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return true; // not ours to judge: opening it will say why
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(header.size()) == header;
}

bool SqliteFile::isDamage(const QSqlError& error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    if (number && (code == sqliteCorrupt || code == sqliteNotADatabase))
        return true;
    // Drivers that give no code still give SQLite's own words.
    const QString words = error.databaseText() + error.driverText();
    return words.contains(QLatin1String("malformed")) || words.contains(QLatin1String("not a database"));
}

QString SqliteFile::moveAside(const QString& path)
{
    const QString stem =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + companions.first()); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw std::runtime_error(QStringLiteral("Файл списка контрагентов %1 повреждён, и его не удалось переименовать "
                                                "в %2. Переместите его вручную.")
                                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target))
                                     .toStdString());
    // The log may hold the last transactions: it goes with the file it belongs to, under the name SQLite
    // looks for beside the new one.
    // One left behind would be read as the new file's own, so it is removed if it cannot be moved.
    for (const QString& suffix : companions) {
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, target + suffix)
            && !QFile::remove(path + suffix))
            throw std::runtime_error(QStringLiteral("Не удалось убрать файл %1 повреждённого списка контрагентов.")
                                         .arg(QDir::toNativeSeparators(path + suffix))
                                         .toStdString());
    }
    return target;
}

bool SqliteFile::moveTo(const QString& path, const QString& target)
{
    if (QFileInfo::exists(target))
        return false;
    for (const QString& suffix : companions) {
        if (QFileInfo::exists(target + suffix))
            return false;
    }
    // The logs first: a file that arrives without its log would lose what the log still holds.
    const QStringList logs = {QStringLiteral("-wal"), QStringLiteral("-journal")};
    QStringList moved;
    for (const QString& suffix : logs) {
        if (!QFileInfo::exists(path + suffix))
            continue;
        if (!QFile::rename(path + suffix, target + suffix))
            break;
        moved.append(suffix);
    }
    const bool logsMoved = std::all_of(logs.cbegin(), logs.cend(), [&](const QString& suffix) {
        return moved.contains(suffix) || !QFileInfo::exists(path + suffix);
    });
    if (logsMoved && QFile::rename(path, target)) {
        QFile::remove(path + QStringLiteral("-shm"));
        return true;
    }
    for (const QString& suffix : std::as_const(moved))
        QFile::rename(target + suffix, path + suffix);
    return false;
}
