/*
 * Decides where a PostgreSQL password is kept and reports trouble as text for the user. keep tries
 * the keychain and falls back to the password file, find reads the keychain alone, and moveOutOf
 * passes a password still in the settings through keep. The keychain entry is named by keyOf, so
 * changing the host, port, user or database leads to another entry.
 */
#include "storage/StorePassword.h"

#include "platform/secrets/SecretStore.h"
#include "registers/ProgramFiles.h"
#include "storage/PgPassFile.h"
#include "storage/StoreLocations.h"

#include <QDir>
#include <QSettings>

#include <stdexcept>

namespace
{
// The full path of the key StoreLocations reads as "password" inside its group; the two must stay
// the same.
const QString legacyPasswordKey = QStringLiteral("watchList/password");

// Gives a text in both outcomes, never an empty one: the user learns either which file now holds
// the password or that it was not saved. A failure to write the file is caught here and becomes
// part of that text.
QString intoPasswordFile(const StoreLocation& location, const QString& password, const QString& keychainError)
{
    const QString path = PgPassFile::path();
    const QString why = keychainError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(keychainError);
    try {
        PgPassFile::store(path, location.host, location.port, location.database, location.user, password);
    } catch (const std::exception& error) {
        return QStringLiteral("Системное хранилище паролей недоступно%1, и пароль базы PostgreSQL не сохранён. %2 "
                              "Введите пароль снова в «Хранилище…» или впишите его в этот файл сами.")
            .arg(why, QString::fromUtf8(error.what()));
    }
    return QStringLiteral("Системное хранилище паролей недоступно%1. Пароль базы PostgreSQL записан в файл паролей "
                          "PostgreSQL %2, который может читать только ваша учётная запись.")
        .arg(why, QDir::toNativeSeparators(path));
}
} // namespace

namespace StorePassword
{
QString unavailable(const QString& keychainError)
{
    return keychainError.isEmpty() ? QStringLiteral("хранилище паролей недоступно")
                                   : QStringLiteral("хранилище паролей недоступно (%1)").arg(keychainError);
}

QString keychainService()
{
    return ProgramFiles::keychainService();
}

QString keyOf(const StoreLocation& location)
{
    // Passwords already kept are found only by this exact text, so a change of format would leave
    // them behind unread. The TLS settings are not part of it: changing them keeps the password.
    return QStringLiteral("PostgreSQL %1@%2:%3/%4")
        .arg(location.user, location.host, QString::number(location.port), location.database);
}

QString keep(const StoreLocation& location, const QString& password, bool* unanswered)
{
    const SecretStore::Result kept = password.isEmpty()
                                         ? SecretStore::remove(keychainService(), keyOf(location))
                                         : SecretStore::write(keychainService(), keyOf(location), password);
    // This return leaves `unanswered` untouched, so the caller sets it to false beforehand, as
    // moveOutOf does.
    if (kept.done() || password.isEmpty())
        return QString();
    // A keychain waiting for its unlock is there all the same: the password is not left in a file too.
    if (unanswered != nullptr)
        *unanswered = kept.status == SecretStore::Result::Status::NoAnswer;
    if (kept.status == SecretStore::Result::Status::NoAnswer)
        return QStringLiteral("Пароль базы не сохранён: системное хранилище паролей не ответило (%1). Откройте "
                              "его и введите пароль снова в «Хранилище…».")
            .arg(kept.error);
    return intoPasswordFile(location, password, kept.error);
}

QString find(const StoreLocation& location, QString* failure)
{
    const SecretStore::Result found = SecretStore::read(keychainService(), keyOf(location));
    // Written on every call, so the reason of an earlier failed read does not linger in the
    // caller's variable.
    if (failure)
        *failure = found.failed() ? unavailable(found.error) : QString();
    return found.done() ? found.text : QString();
}

QString moveOutOf(QSettings& settings)
{
    const QString password = settings.value(legacyPasswordKey).toString();
    if (!settings.contains(legacyPasswordKey))
        return QString();
    bool unanswered = false;
    // An empty value skips keep, which would take it as a request to delete the keychain's entry;
    // the key itself is still removed below.
    QString told = password.isEmpty() ? QString() : keep(StoreLocations::load(settings), password, &unanswered);
    // Left where it was until the keychain answers: the next start moves it.
    if (unanswered)
        return told;
    // Only after keep has returned: if the program is killed in between, the password is still in
    // the settings.
    settings.remove(legacyPasswordKey);
    settings.sync();
    return told;
}
} // namespace StorePassword
