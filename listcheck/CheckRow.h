#pragma once

#include "registers/Partner.h"
#include "registers/RegisterShortInfo.h"
#include "registers/TaxpayerStatus.h"
#include "registers/Verdict.h"

#include <QString>
#include <QStringList>

// One number of a list check and what both registers said of it.
struct CheckRow
{
    QString number;
    QString place;   // where the number stood in the list
    Partner partner; // what both registers answered, read by PartnerReader
    // Derived from the partner as its answers come.
    TaxRecord tax;
    RegisterInfo stateRegister;
    bool taxDone = false;
    bool registerDone = false;
    QString taxError;
    QString registerError;
    Verdict verdict = Verdict::Pending;

    QString verdictText() const { return Verdicts::text(verdict); }
    // The registers' own messages of a failed check: "МНС: …; ЕГР: …".
    QString failure() const
    {
        QStringList messages;
        for (const QString& message : {taxError, registerError}) {
            if (!message.isEmpty())
                messages << message;
        }
        return messages.join(QStringLiteral("; "));
    }
};
