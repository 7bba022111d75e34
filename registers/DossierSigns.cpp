/*
 * Judges a dossier against a given day and a set of thresholds and words the result as a list of
 * signs. DossierSigns::of() runs five passes over it: state register, tax register, agreement of
 * the two, recent changes, and procurement. The passes only read the dossier and share nothing but
 * the SignList they append to, so a pass can't see what another has found; sorting and the
 * dropping of good signs wait until ordered() at the end. Each pass looks at the state of its
 * sections before using their facts, because the facts of a section that isn't loaded are merely
 * empty.
 */
#include "registers/DossierSigns.h"

#include "registers/DossierTexts.h"
#include "registers/Palette.h"
#include "registers/RegisterStates.h"

#include <algorithm>
#include <set>

namespace
{
QString quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// "12 месяцев", "1 месяц", "10 лет", "2 года"
QString counted(int count, const QString& one, const QString& few, const QString& many)
{
    // The last two digits are tested before the last one because 11 to 14 take the "many" form
    // whatever they end in: 21 gives "21 месяц" and 3 gives "3 месяца", but 12 and 112 give
    // "месяцев".
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString& word = (lastTwo >= 11 && lastTwo <= 14) ? many
                          : last == 1                      ? one
                          : (last >= 2 && last <= 4)       ? few
                                                           : many;
    return QString::number(count) + QLatin1Char(' ') + word;
}

QString months(int count)
{
    return counted(count, QStringLiteral("месяц"), QStringLiteral("месяца"), QStringLiteral("месяцев"));
}

// After "меньше" and "больше" the words take the genitive: "меньше 1 месяца", "больше 10 лет".
bool takesSingular(int count)
{
    // 1, 21 and 101 take the singular, 11 and 111 do not. There is no separate form for 2 to 4
    // here, so monthsCompared(2) gives "2 месяцев" where months(2) gives "2 месяца".
    return count % 10 == 1 && count % 100 != 11;
}

QString monthsCompared(int count)
{
    return QString::number(count) + (takesSingular(count) ? QStringLiteral(" месяца") : QStringLiteral(" месяцев"));
}

QString yearsCompared(int count)
{
    return QString::number(count) + (takesSingular(count) ? QStringLiteral(" года") : QStringLiteral(" лет"));
}

// Why a section gives no facts: "Карточка не получена: <why>", "Карточка: ответ ещё не пришёл".
QString missing(const Dossier& dossier, SectionKind kind)
{
    // Meant for a section that reached() turns down: anything but Waiting is worded as a failure.
    // The section must exist in the dossier, since it is looked up by index.
    const DossierSection& section = dossier.section(kind);
    if (section.state() == SectionState::Waiting)
        return Dossiers::title(kind) + QStringLiteral(": ответ ещё не пришёл");
    return Dossiers::title(kind) + QStringLiteral(": не получено: ") + DossierTexts::plainReason(section);
}

bool reached(const Dossier& dossier, SectionKind kind)
{
    // "Nothing registered" counts as reached, because the register did answer. A section of
    // several calls counts as soon as one of them gave rows, even if another failed.
    const SectionState state = dossier.state(kind);
    return state == SectionState::Loaded || state == SectionState::NothingRegistered;
}

QString stateName(const EntityCard& card)
{
    // The register's own wording is preferred; the category's text stands in when the card has
    // none.
    return card.stateText.isEmpty() ? RegisterStates::categoryText(card.category) : card.stateText;
}

QString taxStateName(const TaxRecord& record)
{
    // Falls back to the bare code when the record has no text for its status.
    return record.statusText.isEmpty() ? record.statusCode : record.statusText;
}

bool isEndingOrCeased(StateCategory category)
{
    return category == StateCategory::Ending || category == StateCategory::Ceased;
}

class SignList
{
public:
    void add(SignKind kind, const QString& text) { m_signs.append({kind, text}); }
    // A good sign beside a stop sign would read as if it weighed against it: with a stop sign, good signs
    // are left out.
    QList<DossierSign> ordered() const
    {
        // Sorting and removal work on a copy, so the collected signs stay as they were added.
        QList<DossierSign> signs = m_signs;
        // The inner lambda captures the kind by value, since it outlives the call that makes it.
        const auto isKind = [](SignKind kind) { return [kind](const DossierSign& sign) { return sign.kind == kind; }; };
        if (std::any_of(signs.cbegin(), signs.cend(), isKind(SignKind::Stop)))
            signs.removeIf(isKind(SignKind::Good));
        // The numeric order of SignKind is the display order, so reordering that enum reorders the
        // list. Being stable, the sort keeps signs of one kind in the order of the passes: Good,
        // Unchecked, Stop comes out as Stop, Unchecked, the good sign having been removed.
        std::stable_sort(signs.begin(), signs.end(),
                         [](const DossierSign& a, const DossierSign& b) { return int(a.kind) < int(b.kind); });
        return signs;
    }

private:
    QList<DossierSign> m_signs;
};

void stateRegisterSigns(const Dossier& dossier, const QDate& today, const DossierThresholds& thresholds,
                        SignList& signs)
{
    const SectionState state = dossier.state(SectionKind::Card);
    // Without a record there is no state or date to judge, so this one warning replaces all the
    // checks below.
    if (state == SectionState::NothingRegistered) {
        signs.add(SignKind::Warning, QStringLiteral("ЕГР: нет сведений о субъекте с номером ") + dossier.number);
        return;
    }
    // Covers both Waiting and NotReceived; missing() words the two differently.
    if (state != SectionState::Loaded) {
        signs.add(SignKind::Unchecked, QStringLiteral("не проверено: состояние в ЕГР, ликвидация и дата регистрации — ")
                                           + missing(dossier, SectionKind::Card));
        return;
    }
    const EntityCard& card = dossier.card;
    // The facts are gathered first and joined into one stop sign, so an entity that is ceased,
    // excluded and liquidated gets a single line and not three.
    QStringList stopFacts;
    if (isEndingOrCeased(card.category))
        stopFacts << QStringLiteral("состояние ") + quoted(stateName(card));
    if (card.excluded.isValid())
        stopFacts << QStringLiteral("исключён из ЕГР ") + DossierTexts::day(card.excluded);
    if (card.hasLiquidation()) {
        QString decision = QStringLiteral("решение о ликвидации");
        // A decision text that starts with a digit reads straight on after a space, any other is
        // set off by a colon. front() needs the check above, as it may not be called on an empty
        // string.
        if (!card.liquidationDecision.isEmpty())
            decision += (card.liquidationDecision.front().isDigit() ? QStringLiteral(" ") : QStringLiteral(": "))
                        + DossierTexts::decision(card.liquidationDecision);
        if (!card.howLiquidated.isEmpty())
            decision += QStringLiteral(" (") + card.howLiquidated + QLatin1Char(')');
        stopFacts << decision;
    }
    if (!stopFacts.isEmpty())
        signs.add(SignKind::Stop, QStringLiteral("ЕГР: ") + stopFacts.join(QStringLiteral("; ")));
    // Kept apart from the stop facts: suspension alone is only a warning, though it can stand
    // beside a stop sign when the card also has an exclusion date or a liquidation.
    if (card.category == StateCategory::Suspended)
        signs.add(SignKind::Warning,
                  QStringLiteral("ЕГР: деятельность приостановлена — состояние ") + quoted(stateName(card)));

    // The age is judged even after a stop sign; a good sign added here is then dropped by
    // ordered(). An invalid date has to be caught first, because it would compare as earlier than
    // any real day and pass for an old registration.
    if (!card.registered.isValid()) {
        signs.add(SignKind::Unchecked, QStringLiteral("не проверено: давность регистрации — в карточке нет даты"));
    } else if (card.registered > today.addMonths(-thresholds.youngMonths)) {
        // The comparison is strict: with youngMonths at 12, an entity registered exactly 12 months
        // ago gets no warning, one registered a day later does. A registration date after today
        // also lands here.
        signs.add(SignKind::Warning,
                  QStringLiteral("Зарегистрирован %1 — меньше %2 назад")
                      .arg(DossierTexts::day(card.registered), monthsCompared(thresholds.youngMonths)));
    } else if (card.registered < today.addYears(-thresholds.oldYears)) {
        // Strict as well, so exactly oldYears ago is not yet good. Ages between the two limits
        // give no sign at all.
        signs.add(SignKind::Good, QStringLiteral("Зарегистрирован %1 — больше %2 назад")
                                      .arg(DossierTexts::day(card.registered), yearsCompared(thresholds.oldYears)));
    }
}

void taxRegisterSigns(const Dossier& dossier, SignList& signs)
{
    const SectionState state = dossier.state(SectionKind::TaxRecord);
    if (state == SectionState::NothingRegistered) {
        signs.add(SignKind::Warning, QStringLiteral("МНС: нет в реестре плательщиков"));
        return;
    }
    if (state != SectionState::Loaded) {
        signs.add(SignKind::Unchecked, QStringLiteral("не проверено: состояние в реестре плательщиков — ")
                                           + missing(dossier, SectionKind::TaxRecord));
        return;
    }
    const TaxRecord& record = dossier.taxRecord;
    const TaxStatus status = TaxpayerStatus::of(record);
    // Other tax statuses are passed over in silence here; agreementSigns() is where an active
    // status counts.
    if (status == TaxStatus::Liquidated || status == TaxStatus::InLiquidation) {
        QString text = QStringLiteral("МНС: состояние ") + quoted(taxStateName(record));
        if (!record.statusChanged.isEmpty())
            text += QStringLiteral(" с ") + record.statusChanged;
        signs.add(SignKind::Stop, text);
    }
}

// Both registers together: they disagree (one says ended, the other active), or both say active.
void agreementSigns(const Dossier& dossier, SignList& signs)
{
    if (!dossier.isLoaded(SectionKind::Card) || !dossier.isLoaded(SectionKind::TaxRecord)) {
        // A register that has no record of the number was named above; there is nothing to compare.
        if (reached(dossier, SectionKind::Card) && reached(dossier, SectionKind::TaxRecord))
            return;
        // Only one section is named. If neither was reached it is the card, and the tax record's
        // absence has its own line from taxRegisterSigns().
        const SectionKind absent = reached(dossier, SectionKind::Card) ? SectionKind::TaxRecord : SectionKind::Card;
        signs.add(SignKind::Unchecked,
                  QStringLiteral("не проверено: совпадение ЕГР и реестра плательщиков — ") + missing(dossier, absent));
        return;
    }
    const StateCategory state = dossier.card.category;
    const TaxStatus tax = TaxpayerStatus::of(dossier.taxRecord);
    const bool taxEnded = tax == TaxStatus::Liquidated || tax == TaxStatus::InLiquidation;
    const QString both = QStringLiteral("ЕГР — %1, МНС — %2")
                             .arg(quoted(stateName(dossier.card)), quoted(taxStateName(dossier.taxRecord)));
    // Only clear cases speak. Ended in both registers gives nothing here, since each has already
    // added its stop sign, and a suspended state or a tax status that is neither active nor ended
    // is not compared. A card that is active while the tax register says liquidated gives this
    // warning beside the tax stop sign.
    if ((state == StateCategory::Active && taxEnded) || (isEndingOrCeased(state) && tax == TaxStatus::Active))
        signs.add(SignKind::Warning, QStringLiteral("Реестры расходятся: ") + both);
    else if (state == StateCategory::Active && tax == TaxStatus::Active)
        signs.add(SignKind::Good, QStringLiteral("Действует по обоим реестрам: ") + both);
}

// The days within the window on which rows after the oldest began: each is a change.
template <typename Row>
QList<QDate> changeDays(const QList<Row>& rows, const QDate& since, const QDate& today)
{
    // The earliest valid start is the entity's first address or name, not a change. It is sought
    // over all rows, not just those in the window, so a young entity's first row is not counted.
    QDate oldest;
    for (const Row& row : rows) {
        if (row.from.isValid() && (!oldest.isValid() || row.from < oldest))
            oldest = row.from;
    }
    QList<QDate> days;
    for (const Row& row : rows) {
        // The window leaves out its first day and includes today. With a window of 12 months, rows
        // begun 5 years, 3 months and 1 month ago give two days. A single row gives none, nor do
        // several that share the oldest day.
        if (row.from.isValid() && row.from != oldest && row.from > since && row.from <= today)
            days.append(row.from);
    }
    return days;
}

QString dayList(const std::set<QDate>& days)
{
    QStringList texts;
    for (const QDate& day : days)
        texts << DossierTexts::day(day);
    return texts.join(QStringLiteral(", "));
}

void changeSigns(const Dossier& dossier, const QDate& today, const DossierThresholds& thresholds, SignList& signs)
{
    const QDate since = today.addMonths(-thresholds.changesMonths);
    // A set removes repeated days and keeps them sorted, which is also the order dayList() prints
    // them in.
    std::set<QDate> seats;
    for (const QDate& day : changeDays(dossier.addresses, since, today))
        seats.insert(day);
    // The journal's changes of seat count too; a change both sources give counts once.
    for (const RegisterEvent& event : dossier.events) {
        // Journal entries need no "oldest" exception, since an event of this kind is itself a
        // change; the window is the same as in changeDays().
        if (event.kind == EventKind::SeatChange && event.date.isValid() && event.date > since && event.date <= today)
            seats.insert(event.date);
    }
    std::set<QDate> renames;
    for (const QDate& day : changeDays(dossier.names, since, today))
        renames.insert(day);

    // Days are counted per set, so an address change and a rename on the same day make two. A move
    // found in both the addresses and the journal makes one.
    const int count = int(seats.size() + renames.size());
    // Enough changes settle the matter even if a source is missing, because a further source could
    // only add to the count. That is why missing sections are looked at only below this branch.
    if (count >= thresholds.changesCount) {
        QStringList facts;
        if (!seats.empty())
            facts << QStringLiteral("адрес ") + dayList(seats);
        if (!renames.empty())
            facts << QStringLiteral("наименование ") + dayList(renames);
        signs.add(SignKind::Warning, QStringLiteral("Смен адреса и наименования за %1: %2 — %3")
                                         .arg(months(thresholds.changesMonths))
                                         .arg(count)
                                         .arg(facts.join(QStringLiteral("; "))));
        return;
    }
    QStringList absent;
    if (!reached(dossier, SectionKind::Names))
        absent << missing(dossier, SectionKind::Names);
    // Addresses and the journal can each show a move, so one of them is enough; only when both are
    // out of reach is the address part unchecked. Names have no such second source.
    if (!reached(dossier, SectionKind::Addresses) && !reached(dossier, SectionKind::Events))
        absent << missing(dossier, SectionKind::Addresses);
    if (!absent.isEmpty())
        signs.add(SignKind::Unchecked,
                  QStringLiteral("не проверено: смены адреса и наименования — ") + absent.join(QStringLiteral("; ")));
}
// Worded in the prepositional case to follow "в" in both procurement sentences.
const QString BarredRegister = QStringLiteral("реестре поставщиков, временно не допускаемых к закупкам");

QString withGrounds(const QString& text, const QString& grounds)
{
    // simplified() turns line breaks and runs of spaces into single spaces, which keeps the sign
    // on one line. Grounds of nothing but spaces count as none, so no colon is left hanging.
    const QString given = grounds.simplified();
    return given.isEmpty() ? text : text + QStringLiteral(": ") + given;
}

// The program's copy of the register of barred suppliers: barred now is a stop sign, taken off within
// the years set a warning. Nothing is said while the copy is still awaited.
void procurementSigns(const Dossier& dossier, const QDate& today, const DossierThresholds& thresholds, SignList& signs)
{
    // A dossier made without this section gets no sign, not even an unchecked one. The test also
    // guards the lookups below, which index the section list.
    if (!dossier.has(SectionKind::Procurement))
        return;
    const SectionState state = dossier.state(SectionKind::Procurement);
    if (state == SectionState::NotReceived) {
        const QList<DossierAnswer>& answers = dossier.section(SectionKind::Procurement).answers;
        // Dossier::take() keeps a single answer in this section, so the first is the one that
        // failed. Without a reason of its own the sign falls back to missing().
        const QString reason = answers.isEmpty() ? QString() : answers.first().reason;
        signs.add(SignKind::Unchecked,
                  QStringLiteral("не проверено: реестр поставщиков, временно не допускаемых к "
                                 "закупкам — ")
                      + (reason.isEmpty() ? missing(dossier, SectionKind::Procurement)
                                          : QStringLiteral("копия реестра не получена: ") + reason));
        return;
    }
    // Passes over both Waiting and "nothing registered". Beyond this point barredRows has at least
    // one row, because take() sets Loaded only then, and first() depends on that.
    if (state != SectionState::Loaded)
        return;
    // Still barred first (BarredSupplierIndex), the latest first.
    const BarredSupplier& latest = dossier.barredRows.first();
    // Looking at the first row alone is enough only while current entries are sorted ahead of
    // removed ones.
    if (latest.barred) {
        signs.add(
            SignKind::Stop,
            withGrounds(QStringLiteral("Госзакупки: в %1, с %2").arg(BarredRegister, DossierTexts::day(latest.added)),
                        latest.inclusionGrounds));
        return;
    }
    const QDate since = today.addYears(-thresholds.barredYears);
    for (const BarredSupplier& row : dossier.barredRows) {
        // A row without a removal date is dated by when it was added; if that is invalid too, it
        // is skipped. With barredYears at 2, a row removed 18 months ago warns and one removed 3
        // years ago does not.
        const QDate off = row.removed.isValid() ? row.removed : row.added;
        if (!off.isValid() || off < since)
            continue;
        QString text = QStringLiteral("Госзакупки: был в %1, с %2").arg(BarredRegister, DossierTexts::day(row.added));
        if (row.removed.isValid())
            text += QStringLiteral(" по ") + DossierTexts::day(row.removed);
        text += QStringLiteral(" — меньше %1 назад").arg(yearsCompared(thresholds.barredYears));
        signs.add(SignKind::Warning, withGrounds(text, row.inclusionGrounds));
        // One warning is enough: the first row inside the period speaks for the rest.
        return;
    }
}
} // namespace

namespace DossierSigns
{
QList<DossierSign> of(const Dossier& dossier, const QDate& today, const DossierThresholds& thresholds)
{
    SignList signs;
    // The order of these calls is the order of signs of the same kind in the result.
    stateRegisterSigns(dossier, today, thresholds, signs);
    taxRegisterSigns(dossier, signs);
    agreementSigns(dossier, signs);
    changeSigns(dossier, today, thresholds, signs);
    procurementSigns(dossier, today, thresholds, signs);
    return signs.ordered();
}

quint32 color(SignKind kind)
{
    switch (kind) {
    case SignKind::Stop:
        return Palette::Stop;
    case SignKind::Warning:
        return Palette::Warning;
    case SignKind::Good:
        return Palette::Good;
    case SignKind::Unchecked:
        break;
    }
    // Unchecked, and any value outside the enum, gets the unchecked color.
    return Palette::Unchecked;
}
} // namespace DossierSigns
