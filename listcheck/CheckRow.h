#pragma once

#include "registers/RegisterShortInfo.h"
#include "registers/TaxpayerStatus.h"
#include "registers/Verdict.h"

#include <QString>
#include <QStringList>

// One number of a list check and what both registers said of it.
struct CheckRow
{
    QString number;
    QString place; // where the number stood in the list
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
