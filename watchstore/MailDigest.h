#pragma once

#include "watchstore/MailSettings.h"
#include "watchstore/PartnerChange.h"

#include <QDate>
#include <QString>

class QSettings;

// Sends the digest of a pass's changes by mail (ChangeDigest makes the words). Nothing is sent when mail
// is not configured or there is no change. Each call blocks until the server answers (and the keychain,
// for the password): a pass over the list calls it on its own thread, never a window's.
namespace MailDigest
{
// The settings file's [mail] and the keychain's password. Returns what to tell the user when the
// digest was not sent; empty when it was, or when there was nothing to send.
QString send(QSettings& settingsFile, const QList<PartnerChange>& changes, const QDate& day = QDate::currentDate());
// The same with the settings given, password included; the news of the days from `day` to lastDay (the
// digest's outbox holds a refused one's too).
QString send(const MailSettings& settings, const QList<PartnerChange>& changes, const QDate& day = QDate::currentDate(),
             const QDate& lastDay = QDate());
// "Сводка изменений не отправлена на <server>: <why>", as every failure of a digest is told.
QString notSent(const MailSettings& settings, const QString& why);
// A message that says only that mail from the program arrives, for the settings window's trial.
QString sendTrial(const MailSettings& settings);
} // namespace MailDigest
