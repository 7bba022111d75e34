#pragma once

#include "registers/Dossier.h"
#include "registers/Settings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// What a sign says of a partner.
enum class SignKind
{
    Stop,      // it has ceased or is ending: no business with it
    Warning,   // worth a closer look
    Good,      // speaks for it
    Unchecked, // a source the sign needs was not reached
};

// One line of "Признаки", naming the facts it comes from.
struct DossierSign
{
    SignKind kind = SignKind::Unchecked;
    QString text;

    bool operator==(const DossierSign& other) const { return kind == other.kind && text == other.text; }
};

namespace DossierSigns
{
// The signs of a dossier on the given day: stop signs first, then warnings, good signs, and last what
// could not be checked. A section still waiting counts as not reached. Beside a stop sign no good sign
// is given: nothing outweighs it.
QList<DossierSign> of(const Dossier& dossier, const QDate& today, const DossierThresholds& thresholds);

// The color a sign is shown in (ARGB).
quint32 color(SignKind kind);
} // namespace DossierSigns
