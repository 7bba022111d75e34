/*
 * Sums up a report in a few lines: the name, the verdict with its color, the states in both
 * registers and the stop signs. The report's own fields are the base, and a dossier, where there
 * is one, fills in or replaces them. Whether the dossier's state register card got an answer
 * decides between a joint verdict and the tax register's state alone.
 */
#include "report/ReportHeadline.h"

#include "registers/RegisterStates.h"
#include "registers/Verdict.h"
#include "report/CheckReport.h"

namespace
{
// The record's rows, in the order of TaxpayerFields.
constexpr int ShortNameRow = 1;
constexpr int FullNameRow = 2;
constexpr int StateRow = 7;

// A missing row, a blank value and a lone "-" all come back empty, so callers test for isEmpty()
// only. " - " is trimmed first and counts as empty too.
QString given(const CheckReport& report, int row)
{
    const QString value = row < report.fields.size() ? report.fields.at(row).value.trimmed() : QString();
    return value == u"-" ? QString() : value;
}

QString quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// The state register's state as far as the dossier knows it; nothing when it was not asked or answered.
struct StateRegisterState
{
    bool known = false;
    bool registered = false;
    QString code;
    QString text;
};

// NothingRegistered is an answer as well: known is then true and registered false. Any other state
// but Loaded leaves known false, and the caller gives no joint verdict.
StateRegisterState stateRegisterState(const CheckReport& report)
{
    StateRegisterState state;
    if (!report.dossier)
        return state;
    const SectionState card = report.dossier->state(SectionKind::Card);
    state.known = card == SectionState::Loaded || card == SectionState::NothingRegistered;
    state.registered = card == SectionState::Loaded;
    state.code = report.dossier->card.stateCode;
    state.text = report.dossier->card.stateText;
    return state;
}

} // namespace

namespace ReportHeadlines
{
ReportHeadline of(const CheckReport& report)
{
    ReportHeadline headline;
    headline.name = given(report, ShortNameRow);
    if (headline.name.isEmpty())
        headline.name = given(report, FullNameRow);
    if (headline.name.isEmpty() && report.dossier)
        headline.name = report.dossier->displayName();

    // Starts from the state text in the report's fields. A loaded tax section of the dossier
    // replaces the whole record, not just the text, so code and text come from one source.
    TaxRecord tax;
    tax.found = true;
    tax.statusText = given(report, StateRow);
    tax.statusCode = QStringLiteral("-");
    if (report.dossier && report.dossier->isLoaded(SectionKind::TaxRecord))
        tax = report.dossier->taxRecord;
    const TaxStatus taxStatus = TaxpayerStatus::of(tax);
    const QString taxText = tax.statusText.isEmpty() ? QStringLiteral("нет сведений") : quoted(tax.statusText);

    const StateRegisterState state = stateRegisterState(report);
    if (state.known) {
        const Verdict verdict = Verdicts::of(taxStatus, state.registered, state.code);
        headline.verdict = QStringLiteral("Итог: ") + Verdicts::text(verdict);
        headline.color = Verdicts::color(verdict);
        // Both values go into one arg() call, so a "%2" inside a state's text is not taken for a
        // placeholder. With «Действующий» in the first register and no tax text, the line reads
        // "ЕГР — «Действующий», МНС — нет сведений".
        headline.states = QStringLiteral("ЕГР — %1, МНС — %2")
                              .arg(state.registered ? quoted(state.text) : QStringLiteral("нет сведений"), taxText);
    } else {
        // Without a dossier the report knows the tax register's state only; the state register's stands
        // in its extract page below.
        headline.verdict = QStringLiteral("МНС: ") + taxText;
        headline.color = TaxpayerStatus::colorOf(taxStatus);
        headline.states = QStringLiteral("Состояние в ЕГР — на странице «ЕГР-краткая» ниже; досье не загружалось");
    }
    // Signs of other kinds are left out here; the stop signs keep the report's order.
    for (const DossierSign& sign : report.signs) {
        if (sign.kind == SignKind::Stop)
            headline.stops << sign.text;
    }
    return headline;
}
} // namespace ReportHeadlines
