/*
 * Sends the digest of changes by SMTP and words what went wrong for the user. The send() that
 * takes a settings file loads the settings and the password, then hands over to the other, which
 * expects the password to be in them already. An empty result means sent or nothing to send, so it
 * does not prove that a mail went out.
 */
#include "watchstore/MailDigest.h"

#include "platform/mail/SmtpSender.h"
#include "watchstore/ChangeDigest.h"

namespace
{
// The switch has no default, so a compiler that warns of unhandled enumerators points here when a
// code is added; until then such a code gets the general sentence at the end, as Other does.
QString sentence(SmtpFailure::Code code)
{
    switch (code) {
    case SmtpFailure::Code::None:
        return QString();
    case SmtpFailure::Code::BadAddress:
        return QStringLiteral("не указан сервер, отправитель или получатель");
    case SmtpFailure::Code::Unreachable:
        return QStringLiteral("почтовый сервер недоступен");
    case SmtpFailure::Code::NoStartTls:
        return QStringLiteral("почтовый сервер не предлагает шифрование (STARTTLS); письмо не отправлено открытым");
    case SmtpFailure::Code::Untrusted:
        return QStringLiteral("сертификат почтового сервера не прошёл проверку");
    case SmtpFailure::Code::LoginRefused:
        return QStringLiteral("почтовый сервер не принял имя пользователя или пароль");
    case SmtpFailure::Code::MessageRefused:
        return QStringLiteral("почтовый сервер отказался принять письмо");
    case SmtpFailure::Code::Other:
        break;
    }
    return QStringLiteral("ошибка отправки");
}

// Holds only what belongs to the letter; the server and login travel apart, through smtpServer().
MailMessage messageOf(const MailSettings& settings, const QString& subject, const QString& body)
{
    MailMessage message;
    message.from = settings.sender;
    message.fromName = QStringLiteral("Vectris — Мои контрагенты");
    message.to = settings.recipients;
    message.subject = subject;
    message.body = body;
    return message;
}
} // namespace

namespace MailDigest
{
QString send(QSettings& settingsFile, const QList<PartnerChange>& changes, const QDate& day)
{
    MailSettings settings = MailSettings::load(settingsFile);
    // Asked before the keychain, which may block: with nothing to send there is nothing to wait
    // for.
    if (!settings.isConfigured() || changes.isEmpty())
        return QString();
    const QString keychainFailure = settings.takePassword();
    // Stops before the server is tried, so an unreadable keychain is not reported as a refused
    // login.
    if (!keychainFailure.isEmpty())
        return notSent(settings, keychainFailure);
    // No last day is passed on, so the message names `day` alone.
    return send(settings, changes, day);
}

QString send(const MailSettings& settings, const QList<PartnerChange>& changes, const QDate& day, const QDate& lastDay)
{
    // Asked again because this overload is also called directly, with settings that the other one
    // has not seen.
    if (!settings.isConfigured() || changes.isEmpty())
        return QString();
    const SmtpFailure failure =
        SmtpSender::send(settings.smtpServer(), messageOf(settings, ChangeDigest::subject(changes, day, lastDay),
                                                          ChangeDigest::body(changes, day, lastDay)));
    if (!failure.failed())
        return QString();
    // The sentence tells the kind of failure, and the sender's own detail follows it.
    return notSent(settings, sentence(failure.code) + QStringLiteral(". ") + failure.detail);
}

QString notSent(const MailSettings& settings, const QString& why)
{
    return QStringLiteral("Сводка изменений не отправлена на %1: %2").arg(settings.server, why);
}

QString sendTrial(const MailSettings& settings)
{
    // isConfigured() is not asked here as in send(): an empty result for incomplete settings would
    // read as a trial that succeeded.
    const SmtpFailure failure = SmtpSender::send(
        settings.smtpServer(),
        messageOf(settings, QStringLiteral("Мои контрагенты: пробное письмо"),
                  QStringLiteral("Это пробное письмо программы Vectris. Если вы его получили, сводки изменений у "
                                 "контрагентов из списка «Мои контрагенты» будут приходить на этот адрес.\n")));
    if (!failure.failed())
        return QString();
    return QStringLiteral("Письмо не отправлено на %1: %2. %3")
        .arg(settings.server, sentence(failure.code), failure.detail);
}
} // namespace MailDigest
