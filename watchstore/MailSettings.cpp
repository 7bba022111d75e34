/*
 * Keeps the mail settings in the file's [mail] group and the password apart from them, in the
 * keychain. load() and save() leave the password out; the password methods find it under the name
 * keychainKey() makes of user, server and port, so these must be set first, and changing one of
 * them leads to another entry. smtpServer() copies the password field as it stands, so
 * takePassword() comes before it when a login is needed.
 */
#include "watchstore/MailSettings.h"

#include "platform/secrets/SecretStore.h"
#include "storage/StorePassword.h"

#include <QSettings>

bool MailSettings::isConfigured() const
{
    // Blanks alone count as unset. Recipients are only counted, as load() has already dropped
    // blank ones.
    return !server.trimmed().isEmpty() && !sender.trimmed().isEmpty() && !recipients.isEmpty();
}

SmtpServer MailSettings::smtpServer() const
{
    SmtpServer smtp;
    smtp.host = server.trimmed();
    smtp.port = port;
    smtp.user = user;
    smtp.password = password;
    smtp.caFile = caFile.trimmed();
    return smtp;
}

MailSettings MailSettings::load(QSettings& file)
{
    MailSettings settings;
    // Must be paired with endGroup(), or the caller's later keys would be looked up under "mail/".
    file.beginGroup(QStringLiteral("mail"));
    settings.server = file.value(QStringLiteral("server")).toString().trimmed();
    settings.port = file.value(QStringLiteral("port"), 587).toInt();
    // Text that is no number reads as 0 and so ends here too: "abc" and 70000 both give 587, while
    // 465 stays.
    if (settings.port <= 0 || settings.port > 65535)
        settings.port = 587;
    settings.sender = file.value(QStringLiteral("sender")).toString().trimmed();
    // QSettings reads an unquoted "a, b" as a list already; a quoted one comes as one text.
    const QVariant recipients = file.value(QStringLiteral("recipients"));
    // Both forms end as a list of parts. An absent value gives one empty part, dropped below, so
    // the recipients stay empty; "a, , b" gives "a" and "b".
    const QStringList parts = recipients.typeId() == QMetaType::QStringList
                                  ? recipients.toStringList()
                                  : recipients.toString().split(QLatin1Char(','));
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            settings.recipients.append(part.trimmed());
    }
    settings.user = file.value(QStringLiteral("user")).toString().trimmed();
    settings.caFile = file.value(QStringLiteral("caFile")).toString().trimmed();
    file.endGroup();
    return settings;
}

void MailSettings::save(QSettings& file) const
{
    file.beginGroup(QStringLiteral("mail"));
    file.setValue(QStringLiteral("server"), server.trimmed());
    file.setValue(QStringLiteral("port"), port);
    file.setValue(QStringLiteral("sender"), sender.trimmed());
    file.setValue(QStringLiteral("recipients"), recipients.join(QStringLiteral(", ")));
    file.setValue(QStringLiteral("user"), user.trimmed());
    // An empty path removes the key, so an earlier one does not stay in the file.
    if (caFile.trimmed().isEmpty())
        file.remove(QStringLiteral("caFile"));
    else
        file.setValue(QStringLiteral("caFile"), caFile.trimmed());
    file.endGroup();
}

QString MailSettings::keychainKey() const
{
    // The fields go in as they stand: a password is found again only under the same spelling. User
    // "u", server "s" and port 587 give "SMTP u@s:587".
    return QStringLiteral("SMTP %1@%2:%3").arg(user, server, QString::number(port));
}

QString MailSettings::findPassword(QString* failure) const
{
    const SecretStore::Result found = SecretStore::read(StorePassword::keychainService(), keychainKey());
    // Failure and success are asked separately: a result that is neither gives an empty password
    // and no failure.
    if (failure)
        *failure = found.failed() ? StorePassword::unavailable(found.error) : QString();
    return found.done() ? found.text : QString();
}

QString MailSettings::takePassword()
{
    // Without a user there is no login: the keychain is not asked, and `password` stays as it was.
    if (user.isEmpty())
        return QString();
    QString failure;
    // Overwritten even when the reading fails, then with an empty text, so no earlier password
    // lingers.
    password = findPassword(&failure);
    return failure;
}

QString MailSettings::keepPassword(const QString& secret) const
{
    // An empty secret removes the entry instead of storing an empty password.
    const SecretStore::Result kept = secret.isEmpty()
                                         ? SecretStore::remove(StorePassword::keychainService(), keychainKey())
                                         : SecretStore::write(StorePassword::keychainService(), keychainKey(), secret);
    return kept.done() ? QString() : kept.error;
}
