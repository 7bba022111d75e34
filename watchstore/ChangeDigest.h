#pragma once

#include "watchstore/PartnerChange.h"

#include <QDate>
#include <QString>

// The words of a day's changes as one message: a partner a paragraph, the partners with a stop-level
// change first, and in each the stop-level changes first, marked "‼".
namespace ChangeDigest
{
// "Мои контрагенты: изменения за dd.MM.yyyy (N, из них важных M)", N changes, M of them stop-level. News
// of several passes, kept while the mail server refused them, go in one message for their days
// "dd.MM.yyyy–dd.MM.yyyy"; an invalid lastDay is `day` alone.
QString subject(const QList<PartnerChange>& changes, const QDate& day, const QDate& lastDay = QDate());
QString body(const QList<PartnerChange>& changes, const QDate& day, const QDate& lastDay = QDate());
} // namespace ChangeDigest
