#pragma once

#include <QList>
#include <QString>

// How much a change weighs for the user, which decides its color.
enum class ChangeWeight
{
    Notice,  // worth knowing: another activity code
    Warning, // worth a look: a rename, a move, new events, another state
    Stop,    // the partner is ending or gone: liquidation, bankruptcy, exclusion
};

// What kind of fact changed. The words for it are made only when shown (SnapshotChanges::describe).
enum class ChangeKind
{
    State,               // another state in the state register
    LiquidationStarted,  // a state of liquidation (or any ending one) where there was none
    BankruptcyStarted,   // the same, by bankruptcy
    Ceased,              // a ceased state
    GoneFromRegister,    // no longer in the state register
    LiquidationDecision, // a decision to liquidate, first seen
    Renamed,
    Moved,                   // the state register's seat
    TaxRegisterMoved,        // the tax register's address, when the state register saw no move
    Activity,                // another activity code
    NewEvents,               // events new in the register's journal
    TaxState,                // another state in the tax register
    BarredFromProcurement,   // put on the register of suppliers barred from public procurement
    ReleasedFromProcurement, // taken off it
    LicenceGranted,          // licences new in the licence register
    LicenceGone,             // licences no longer in it
    Earlier,                 // a line an earlier version of the program stored as words, kept as it was
};

// One change between two checks, as facts: what the register said before and says now. Empty where the
// register said nothing (a number not in the register, no earlier value).
struct SnapshotChange
{
    ChangeKind kind = ChangeKind::State;
    ChangeWeight weight = ChangeWeight::Notice;
    // State kinds: the state's text as the register gives it. Renamed: the names. Moved, TaxRegisterMoved:
    // the addresses. Activity: the code before, the code and its name after. LiquidationDecision: the
    // decision, after. NewEvents: the new events' "<date> <name>", one a line, after. TaxState: the tax
    // register's state texts. BarredFromProcurement: the day a barring in force before began (empty when
    // none was), and "<day>\n<grounds>" of the new one, after. ReleasedFromProcurement: the day the barring
    // began, and "<day>\n<grounds>" of its end, after (each empty when the register gives none). Days as
    // "yyyy-MM-dd". LicenceGranted: the new licences, after; LicenceGone: those gone, before; each one a
    // line, "<number>\t<activity code> <activity>". Earlier: the stored line, after.
    QString before;
    QString after;

    bool operator==(const SnapshotChange& other) const
    {
        return kind == other.kind && weight == other.weight && before == other.before && after == other.after;
    }
    bool operator!=(const SnapshotChange& other) const { return !(*this == other); }
};
