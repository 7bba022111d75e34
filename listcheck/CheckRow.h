#pragma once

#include "registers/BarredSupplier.h"
#include "registers/Partner.h"
#include "registers/RegisterShortInfo.h"
#include "registers/TaxpayerStatus.h"
#include "registers/Verdict.h"
#include "registers/VerdictPrecedence.h"

#include <QString>
#include <QStringList>

// One number of a list check and what both registers said of it.
struct CheckRow
{
    QString number;
    QString place;     // where the number stood in the list
    QStringList cells; // of a table file, the row's own cells under ListChecker::columns()
    Partner partner;   // what both registers answered, read by PartnerReader
    // Derived from the partner as its answers come.
    TaxRecord tax;
    RegisterInfo stateRegister;
    bool taxDone = false;
    bool registerDone = false;
    QString taxError;
    QString registerError;
    Verdict verdict = Verdict::Pending;
    // The copy of the register of barred suppliers: not looked up until the copy is at hand, the
    // number's rows (still barred first), and whether no copy could be had.
    bool procurementLooked = false;
    bool procurementUnchecked = false;
    QList<BarredSupplier> barredRows;

    // How a verdict, a count and the filter name a supplier barred from public procurement.
    static inline const QString BarredWords = VerdictPrecedence::text(VerdictPrecedence::Standing::Barred);

    bool isBarred() const { return !barredRows.isEmpty() && barredRows.first().barred; }
    // The row's verdict tells the barring: the number was checked, and the copy has it barred.
    bool isBarredVerdict() const
    {
        return isBarred() && verdict != Verdict::Pending && verdict != Verdict::InvalidNumber;
    }
    // Where the row is counted and filtered: once, under its heaviest finding.
    VerdictPrecedence::Standing standing() const { return VerdictPrecedence::of(verdict, isBarredVerdict()); }
    // The registers' verdict; a supplier barred from public procurement is told after it, whatever the
    // registers say.
    QString verdictText() const
    {
        const QString text = Verdicts::text(verdict);
        return isBarredVerdict() ? text + QStringLiteral(" · ") + BarredWords : text;
    }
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
