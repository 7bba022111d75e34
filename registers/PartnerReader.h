#pragma once

#include "registers/Partner.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"

#include <QList>
#include <QString>

// What became of one answer taken into a partner.
struct PartnerTaking
{
    enum class Outcome
    {
        Loaded,
        NothingRegistered, // the register answered that it holds nothing
        NotReceived,       // the answer could not be had or read
    };

    PartnerPart part = PartnerPart::Card;
    Outcome outcome = Outcome::NotReceived;
    QString reason; // why it was not received
};

// The one reader of the per-number answers of both registers: each answer, of whichever call, is taken
// into the facts of a Partner. Never throws: an answer that cannot be read leaves its part not received.
namespace PartnerReader
{
PartnerPart partOf(RegisterCall call);

// A part taking answers of several calls keeps them all: two calls' names are put in order together.
// The short card gives the card's state and dates and the current name where the base card and the
// names calls have not given them.
PartnerTaking take(Partner& partner, const RegisterAnswer& answer);
PartnerTaking take(Partner& partner, const TaxAnswer& answer);

// A partner of a whole set of answers.
Partner read(const QString& number, const TaxAnswer& tax, const QList<RegisterAnswer>& answers);
} // namespace PartnerReader
