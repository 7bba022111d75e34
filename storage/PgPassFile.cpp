/*
 * Finds PostgreSQL's password file and puts one password into it, leaving the lines of other
 * connections as they are. The file is read whole, changed as a list of lines and written back
 * through a temporary file. Lines are matched by their first four fields in escaped form, so the
 * key is built with the same escaping as the line to be written.
 */
#include "storage/PgPassFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace
{
QString escaped(QString field)
{
    // Backslashes go first: done second, this would double the ones just added before colons. The
    // field a:b\c becomes a\:b\\c.
    field.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    field.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return field;
}

// The line's first four fields as written, to find the line for the same server, database and user.
QString keyOf(const QString& line)
{
    int fields = 0;
    for (int i = 0; i < line.size(); ++i) {
        // The character after a backslash belongs to the field, so an escaped colon is not
        // counted. In a\:b:5432:db:me:pw the fourth counted colon is the one before pw.
        if (line[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char(':') && ++fields == 4)
            return line.left(i);
    }
    // Fewer than four separators, as in a blank line; the empty result never equals a real key,
    // which contains three colons.
    return QString();
}

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("Файл паролей PostgreSQL %1 не записать: %2.")
                                 .arg(QDir::toNativeSeparators(path), why)
                                 .toStdString());
}
} // namespace

namespace PgPassFile
{
QString path()
{
    QString given = qEnvironmentVariable("PGPASSFILE");
    if (!given.isEmpty())
        return given;
#ifdef Q_OS_WIN
    return QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("postgresql/pgpass.conf"));
#else
    return QDir::home().filePath(QStringLiteral(".pgpass"));
#endif
}

void store(const QString& path, const QString& host, int port, const QString& database, const QString& user,
           const QString& password)
{
    // An empty host is filed under localhost, so later calls with either spelling replace the same
    // line.
    const QString key = QStringList{escaped(host.isEmpty() ? QStringLiteral("localhost") : host), QString::number(port),
                                    escaped(database), escaped(user)}
                            .join(QLatin1Char(':'));
    QStringList lines;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(path, existing.errorString());
        lines = QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'));
        // The file's closing newline leaves an empty last element; kept, it would put a blank line
        // before an added one.
        while (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }
    const QString line = key + QLatin1Char(':') + escaped(password);
    bool replaced = false;
    // The loop does not stop at the first match, so duplicate lines for the same key all get the
    // new password.
    for (QString& old : lines) {
        if (keyOf(old) == key) {
            old = line;
            replaced = true;
        }
    }
    if (!replaced)
        lines << line;

    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and renames it in commit(), so on failure the old
    // passwords stay in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        fail(path, file.errorString());
    // The client library ignores a password file that others may read.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // An earlier failed write is reported here as well: commit() then returns false and discards
    // the temporary file.
    if (!file.commit())
        fail(path, file.errorString());
}
} // namespace PgPassFile
