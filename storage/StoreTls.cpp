/*
 * Turns the TLS settings of a StoreLocation into libpq options before connecting and, after a
 * failed attempt, turns libpq's error into an explanation for the user. mode settles which sslmode
 * is in force, and connectOptions, checksServer and unencrypted all ask it, so what the user is
 * told agrees with what is sent. refusal searches for libpq's English phrases; a text it does not
 * recognise, such as a translated one, gives an empty result.
 */
#include "storage/StoreTls.h"

#include "storage/StoreLocation.h"

#include <QDir>
#include <QRegularExpression>

#include <stdexcept>

namespace
{
// libpq's quoting of a value in its connection string.
QString quoted(QString value)
{
    // Backslashes first: the other way round, the one put before a quote would itself be doubled.
    // So a'b\c becomes 'a\'b\\c'.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// A path of the settings, for libpq: QPSQL turns every ";" of the options into a space, so such a path
// would name another file.
QString pathOption(const QString& key, const QString& path, const QString& what)
{
    if (path.contains(QLatin1Char(';')))
        throw std::runtime_error(
            QStringLiteral("Путь к файлу %1 «%2» содержит «;», с которым драйвер PostgreSQL его не "
                           "передаст. Переместите файл в папку без этого знака в имени.")
                .arg(what, QDir::toNativeSeparators(path))
                .toStdString());
    // The leading ";" parts this option from the one before it, so the result can only be
    // appended. Native separators on Windows are backslashes, which quoted then doubles.
    return QStringLiteral(";%1=%2").arg(key, quoted(QDir::toNativeSeparators(path)));
}

// The first name libpq quotes after `prefix`, e.g. the file of 'root certificate file "…" does not exist'.
QString quotedAfter(const QString& text, const QString& prefix)
{
    // The prefix is escaped to match literally, and the name ends at the next double quote.
    // Without a match the result is empty.
    const QRegularExpression pattern(QRegularExpression::escape(prefix) + QStringLiteral(" \"([^\"]*)\""));
    return pattern.match(text).captured(1);
}
} // namespace

namespace StoreTls
{
const QStringList& modes()
{
    // From the strictest to the loosest. mode does not hold the settings to this list.
    static const QStringList all = {QStringLiteral("verify-full"), QStringLiteral("verify-ca"),
                                    QStringLiteral("require"), QStringLiteral("prefer"), QStringLiteral("disable")};
    return all;
}

bool isThisComputer(const QString& host)
{
    // Judged by the text alone, with no name lookup: this computer's own network name counts as
    // another machine. An empty host is libpq's local default, and one that starts with "/" is a
    // socket directory.
    const QString name = host.trimmed().toLower();
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name == QLatin1String("localhost")
        || name == QLatin1String("localhost.") || name == QLatin1String("::1") || name == QLatin1String("[::1]"))
        return true;
    static const QRegularExpression loopback(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return loopback.match(name).hasMatch();
}

QString mode(const StoreLocation& location)
{
    // A mode set by the user wins even over a root certificate. A misspelt one is passed on as it
    // is; libpq rejects it, and refusal explains that.
    QString chosen = location.sslMode.trimmed().toLower();
    if (!chosen.isEmpty())
        return chosen;
    // A root certificate alone is enough to ask for the full check, host name included.
    if (!location.sslRootCert.trimmed().isEmpty())
        return QStringLiteral("verify-full");
    // With nothing set, "localhost" gives "prefer", which still connects if the server has no TLS,
    // while a host "db1" gives "require", which fails instead.
    return isThisComputer(location.host) ? QStringLiteral("prefer") : QStringLiteral("require");
}

bool checksServer(const StoreLocation& location)
{
    // Asks for the mode in force, not the raw setting, so a root certificate with no mode set
    // counts as checking.
    const QString inForce = mode(location);
    return inForce == QLatin1String("verify-full") || inForce == QLatin1String("verify-ca");
}

bool unencrypted(const StoreLocation& location)
{
    // The kind is tested too, because an SQLite location may still carry "disable" from a server
    // used before.
    return location.kind == StoreLocation::Kind::Postgres && mode(location) == QLatin1String("disable");
}

QString connectOptions(const StoreLocation& location)
{
    // Sent even when the user chose nothing, so that neither libpq's default nor its environment
    // variable decides.
    QString options = QStringLiteral("sslmode=") + quoted(mode(location));
    if (!location.sslRootCert.trimmed().isEmpty())
        options += pathOption(QStringLiteral("sslrootcert"), location.sslRootCert.trimmed(),
                              QStringLiteral("корневого сертификата"));
    if (!location.sslCert.trimmed().isEmpty())
        options +=
            pathOption(QStringLiteral("sslcert"), location.sslCert.trimmed(), QStringLiteral("сертификата клиента"));
    if (!location.sslKey.trimmed().isEmpty())
        options += pathOption(QStringLiteral("sslkey"), location.sslKey.trimmed(), QStringLiteral("ключа клиента"));
    return options;
}

QString refusal(const QString& libpqText, const StoreLocation& location)
{
    const QString server = QStringLiteral("%1:%2").arg(location.host).arg(location.port);
    const QString notProven = QStringLiteral("Сервер %1 не подтвердил свою подлинность — ").arg(server);
    const QString refused = QStringLiteral(", поэтому программа к нему не подключилась. Это может быть чужой "
                                           "сервер, выдающий себя за общую базу");
    if (libpqText.contains(QLatin1String("certificate verify failed")))
        return notProven
               + QStringLiteral("его сертификат выдан не тем центром сертификации, что указан в настройках "
                                "хранилища (корневой сертификат)")
               + refused;
    if (libpqText.contains(QLatin1String("does not match host name")))
        return notProven + QStringLiteral("его сертификат выдан на другое имя, не «%1»").arg(location.host) + refused;
    // The narrower phrases come first: "root certificate file" contains "certificate file", and
    // libpq's complaint about access rights names the private key, so both tests must stay above
    // the general one. With no root certificate set, libpq looks in its default place, and the
    // name is taken from its message.
    if (libpqText.contains(QLatin1String("root certificate file")))
        return QStringLiteral("Не удалось прочитать файл корневого сертификата «%1», указанный в настройках хранилища")
            .arg(QDir::toNativeSeparators(location.sslRootCert.isEmpty()
                                              ? quotedAfter(libpqText, QStringLiteral("file"))
                                              : location.sslRootCert));
    if (libpqText.contains(QLatin1String("has group or world access")))
        return QStringLiteral("Файл ключа клиента «%1» могут читать другие пользователи компьютера — оставьте права на "
                              "него только владельцу")
            .arg(QDir::toNativeSeparators(location.sslKey));
    if (libpqText.contains(QLatin1String("certificate file")) || libpqText.contains(QLatin1String("private key")))
        return QStringLiteral("Не удалось прочитать сертификат или ключ клиента, указанные в настройках хранилища");
    if (libpqText.contains(QLatin1String("server does not support SSL")))
        return QStringLiteral("Сервер %1 не поддерживает шифрование, а настройки хранилища его требуют").arg(server);
    // The alerts are sent by the server, so "unknown ca" here is about the client's certificate; a
    // server certificate rejected on this side was dealt with above.
    if (libpqText.contains(QLatin1String("requires a valid client certificate"))
        || libpqText.contains(QLatin1String("certificate authentication failed"))
        || libpqText.contains(QLatin1String("alert unknown ca"))
        || libpqText.contains(QLatin1String("alert bad certificate")))
        return QStringLiteral("Сервер %1 не принял сертификат клиента — укажите в настройках хранилища сертификат и "
                              "ключ, выданные для этого сервера")
            .arg(server);
    if (libpqText.contains(QLatin1String("invalid sslmode value")))
        return QStringLiteral("В настройках хранилища неизвестный режим шифрования «%1»").arg(location.sslMode);
    // The mode is tested as well: under "prefer" libpq may retry without TLS and report the same
    // words, though the user never chose that.
    if (unencrypted(location) && libpqText.contains(QLatin1String("no encryption")))
        return QStringLiteral("Сервер %1 принимает только зашифрованные подключения, а в настройках хранилища "
                              "выбрано «без шифрования»")
            .arg(server);
    // Empty tells StoreOpen::postgres to report the failure in its general form.
    return QString();
}
} // namespace StoreTls
