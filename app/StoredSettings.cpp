/*
 * Lays the user's stored choices over a copy of the caller's settings and returns that copy.
 * Thresholds change only where a stored value passes the check, while the signer's name is
 * replaced even when its key is missing.
 */
#include "app/StoredSettings.h"

#include <QSettings>

namespace
{
void read(const QSettings& stored, const QString& key, int& value)
{
    bool ok = false;
    // Parsed as text: " 12 " gives 12, while "1.5" or a missing key's empty text clears ok, as 0
    // and 101 fail the range below.
    const int given = stored.value(QStringLiteral("dossier/") + key).toString().trimmed().toInt(&ok);
    if (ok && given >= 1 && given <= 100)
        value = given;
}
} // namespace

namespace StoredSettings
{
Settings applied(Settings settings, const QSettings& stored)
{
    DossierThresholds& thresholds = settings.dossierThresholds;
    read(stored, QStringLiteral("youngMonths"), thresholds.youngMonths);
    read(stored, QStringLiteral("changesCount"), thresholds.changesCount);
    read(stored, QStringLiteral("changesMonths"), thresholds.changesMonths);
    read(stored, QStringLiteral("oldYears"), thresholds.oldYears);
    read(stored, QStringLiteral("barredYears"), thresholds.barredYears);
    // An ini file reads an unquoted comma as a list; the name is taken as written.
    settings.reportCheckedBy =
        stored.value(QStringLiteral("report/checkedBy")).toStringList().join(QStringLiteral(", ")).simplified();
    return settings;
}
} // namespace StoredSettings
