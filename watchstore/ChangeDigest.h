#pragma once

#include "watchstore/PartnerChange.h"

#include <QDate>
#include <QString>

// The words of a day's changes as one message: a partner a paragraph, the partners with a stop-level
// change first, and in each the stop-level changes first, marked "‼".
namespace ChangeDigest
{
// "Мои контрагенты: изменения за dd.MM.yyyy (N, из них важных M)", N changes, M of them stop-level.
QString subject(const QList<PartnerChange>& changes, const QDate& day);
QString body(const QList<PartnerChange>& changes, const QDate& day);
} // namespace ChangeDigest
