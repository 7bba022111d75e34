/*
 * Turns a dossier's records into Russian captions, values and status phrases; no function keeps
 * state between calls. The card, contact, licence and barred-supplier rows pass through
 * addIfGiven, which drops blanks, so a formatter such as day or decision can return an empty
 * string to mean "no row". Section texts are layered: stateText uses plainReason, which words each
 * failed answer through answerReason, while answerDetails and sourceDetails give the technical
 * form with address and HTTP status.
 */
#include "registers/DossierTexts.h"

#include "registers/MomentText.h"
#include "registers/RegisterStates.h"
#include "registers/ShownTime.h"
#include "registers/TaxpayerFields.h"

namespace
{
// The tests run from particular to general and their order matters: 503 has to be caught as
// "занят" before the 500 test, and 429 before the 400 test. plainReason asks only about answers
// that were not received, so a status below 400, such as 200, falls to the last line: the server
// did answer, but its answer gave no section.
QString answerReason(const DossierAnswer& answer)
{
    const int status = answer.source.status;
    if (status == 0)
        return QStringLiteral("сервер не ответил");
    if (status == 429 || status == 503)
        return QStringLiteral("сервер реестра занят");
    if (status >= 500)
        return QStringLiteral("сервер реестра ответил ошибкой");
    if (status >= 400)
        return QStringLiteral("сервер реестра отклонил запрос");
    return QStringLiteral("ответ не удалось прочитать");
}

// A value of nothing but whitespace counts as not given, and what is stored is trimmed.
void addIfGiven(QList<DossierField>& fields, const QString& caption, const QString& value)
{
    if (!value.trimmed().isEmpty())
        fields.append({caption, value.trimmed()});
}
} // namespace

namespace DossierTexts
{
QString day(const QDate& date)
{
    return ShownTime::day(date);
}

QString decision(const QString& given)
{
    // The emptiness test has to come before front(), which needs at least one character. "15"
    // becomes "№ 15", while a text that starts with a letter gets no prefix.
    const QString text = given.trimmed();
    return !text.isEmpty() && text.front().isDigit() ? QStringLiteral("№ ") + text : text;
}

QString moment(const QDateTime& given)
{
    // Converted to local time first, so that the zone written out is the machine's and not the one
    // the value arrived in.
    return MomentText::withZone(given.toLocalTime());
}

QString minute(const QDateTime& moment)
{
    return ShownTime::stamp(moment);
}

QString period(const QDate& from, const QDate& to, bool current)
{
    // Either end may be missing; the joining space is added only after a "с" part, so a lone end
    // has no leading space. The mark needs a day to attach to, so a current period without dates
    // stays empty.
    QString text;
    if (from.isValid())
        text = QStringLiteral("с ") + day(from);
    if (to.isValid())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("по ") + day(to);
    if (current && !text.isEmpty())
        text += QStringLiteral(" (действующее)");
    return text;
}

QString stateText(const DossierSection& section)
{
    // There is no default case: a value outside these four gets the empty text after the switch,
    // the same as Loaded.
    switch (section.state()) {
    case SectionState::Waiting:
        return QStringLiteral("ожидается ответ");
    case SectionState::Loaded:
        return QString();
    case SectionState::NothingRegistered:
        return QStringLiteral("нет сведений");
    case SectionState::NotReceived:
        return QStringLiteral("не получено: ") + plainReason(section) + QStringLiteral(" — ") + nextStep();
    }
    return QString();
}

QString plainReason(const DossierSection& section)
{
    QStringList reasons;
    for (const DossierAnswer& answer : section.answers) {
        // Answers that failed alike are worded once: statuses 0, 0 and 500 give "сервер не
        // ответил; сервер реестра ответил ошибкой". The comparison is on the wording, so 429 and
        // 503 also merge.
        if (answer.state == SectionState::NotReceived && !reasons.contains(answerReason(answer)))
            reasons << answerReason(answer);
    }
    return reasons.join(QStringLiteral("; "));
}

QString nextStep()
{
    return QStringLiteral("нажмите «Обновить» позже");
}

QString sourceText(const DossierSource& source)
{
    const QString name = source.name.isEmpty() ? source.address : source.name;
    // The time is tested before the status because status 0 alone is ambiguous: without a time
    // nothing has come back yet, with one the attempt ended without a response.
    if (!source.answeredAt.isValid())
        return name + QStringLiteral(" · ответа ещё нет");
    if (source.status == 0)
        return name + QStringLiteral(" · сервер не ответил ") + minute(source.answeredAt);
    return name + QStringLiteral(" · ответ получен ") + minute(source.answeredAt);
}

QStringList answerDetails(const DossierSection& section)
{
    QStringList lines;
    for (const DossierAnswer& answer : section.answers) {
        QString line = sourceDetails(answer.source);
        if (answer.state == SectionState::NotReceived && !answer.reason.isEmpty())
            line += QStringLiteral(" · ") + answer.reason;
        lines << line;
    }
    return lines;
}

QString sourceDetails(const DossierSource& source)
{
    QString text = source.address;
    // Status 0 means no HTTP response was had, so the HTTP part is left out.
    if (source.status > 0)
        text += QStringLiteral(" · HTTP ") + QString::number(source.status);
    text += QStringLiteral(" · ")
            + (source.answeredAt.isValid() ? moment(source.answeredAt) : QStringLiteral("ответа нет"));
    return text;
}

QList<DossierField> cardFields(const EntityCard& card)
{
    QList<DossierField> fields;
    addIfGiven(fields, QStringLiteral("Регистрационный номер"), card.number);
    addIfGiven(fields, QStringLiteral("Организационно-правовая форма"), card.legalForm);
    addIfGiven(fields, QStringLiteral("Дата регистрации"), day(card.registered));
    addIfGiven(fields, QStringLiteral("Регистрирующий орган"), card.registeringBody);
    // The present body gets a row only when it differs from the registering one, so the same name
    // is not shown twice.
    if (card.currentBody != card.registeringBody)
        addIfGiven(fields, QStringLiteral("Орган, в котором состоит на учёте"), card.currentBody);
    QString state = card.stateText;
    // The category is added only to a state that has text; otherwise the brackets alone would pass
    // addIfGiven as a value.
    if (!state.isEmpty())
        state += QStringLiteral(" (") + RegisterStates::categoryText(card.category) + QLatin1Char(')');
    addIfGiven(fields, QStringLiteral("Состояние"), state);
    addIfGiven(fields, QStringLiteral("Исключён из ЕГР"), day(card.excluded));
    QString created = card.howCreated;
    // "решение" is put in only before a bare number: a way of creation "X" with decision "15"
    // reads "X, решение № 15", while "Решение № 015" follows the comma unchanged. The first
    // character is tested untrimmed, which agrees with decision() because EntityRecords::card
    // delivers the text already simplified.
    if (!card.creationDecision.isEmpty())
        created += (created.isEmpty() ? QString() : QStringLiteral(", "))
                   + (card.creationDecision.front().isDigit() ? QStringLiteral("решение ") : QString())
                   + decision(card.creationDecision);
    addIfGiven(fields, QStringLiteral("Способ создания"), created);
    addIfGiven(fields, QStringLiteral("Способ прекращения"), card.howLiquidated);
    addIfGiven(fields, QStringLiteral("Решение о ликвидации"), decision(card.liquidationDecision));
    addIfGiven(fields, QStringLiteral("Ликвидирующий орган"), card.liquidatingBody);
    return fields;
}

QList<DossierField> taxFields(const Dossier& dossier)
{
    QList<DossierField> fields;
    const QStringList captions = TaxpayerFields::captions();
    // Captions and values are paired by position, and the loop ends with the shorter list, so a
    // dossier without tax values gives no rows. Blank values are kept here, unlike in the other
    // row builders.
    for (int i = 0; i < captions.size() && i < dossier.taxValues.size(); ++i) {
        QString caption = captions.at(i).trimmed();
        // The caption is shown without its colon and capitalised: "статус:" becomes "Статус".
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        caption[0] = caption[0].toUpper();
        fields.append({caption, dossier.taxValues.at(i)});
    }
    return fields;
}

QList<DossierField> contactFields(const EntityAddress& address)
{
    QList<DossierField> fields;
    addIfGiven(fields, QStringLiteral("Телефон"), address.phones);
    addIfGiven(fields, QStringLiteral("Эл. почта"), address.email);
    addIfGiven(fields, QStringLiteral("Сайт"), address.site);
    addIfGiven(fields, QStringLiteral("Факс"), address.fax);
    return fields;
}

QString activityText(const EntityActivity& activity)
{
    // The dash appears only when both parts are there; with both empty the result is empty.
    if (activity.code.isEmpty())
        return activity.name;
    if (activity.name.isEmpty())
        return activity.code;
    return activity.code + QStringLiteral(" — ") + activity.name;
}

QString licensedActivity(const Licence& licence)
{
    if (licence.activityCode.isEmpty())
        return licence.activityName;
    if (licence.activityName.isEmpty())
        return licence.activityCode;
    return licence.activityCode + QStringLiteral(" — ") + licence.activityName;
}

QList<DossierField> licenceFields(const Licence& licence)
{
    QList<DossierField> fields;
    addIfGiven(fields, QStringLiteral("Номер лицензии"), licence.number);
    addIfGiven(fields, QStringLiteral("Статус"), licence.status);
    addIfGiven(fields, QStringLiteral("Дата выдачи"), day(licence.issued));
    // Passed as not current, so the period never carries "(действующее)"; the status has a row of
    // its own.
    addIfGiven(fields, QStringLiteral("Срок действия"), period(licence.validFrom, licence.validTo, false));
    return fields;
}

QString barredPeriod(const BarredSupplier& row)
{
    // For a supplier still barred, any removal date is ignored. For a former one without a valid
    // removal date the text stops after the start day.
    if (row.barred)
        return QStringLiteral("в реестре с ") + day(row.added);
    QString text = QStringLiteral("был в реестре с ") + day(row.added);
    if (row.removed.isValid())
        text += QStringLiteral(" по ") + day(row.removed);
    return text;
}

QList<DossierField> barredFields(const BarredSupplier& row)
{
    QList<DossierField> fields;
    // simplified() also folds line breaks and runs of spaces inside the text, which the trimming
    // in addIfGiven would leave.
    addIfGiven(fields, QStringLiteral("Основание включения"), row.inclusionGrounds.simplified());
    addIfGiven(fields, QStringLiteral("Основание исключения"), row.removalGrounds.simplified());
    addIfGiven(fields, QStringLiteral("Наименование в реестре"), row.name.simplified());
    addIfGiven(fields, QStringLiteral("Номер в реестре"), row.registerNumber);
    return fields;
}

QString copyAge(const QDateTime& takenAt)
{
    return takenAt.isValid() ? QStringLiteral("копия реестра от ") + minute(takenAt) : QString();
}

bool standsOut(const RegisterEvent& event)
{
    return event.kind == EventKind::HeadAppointment || event.kind == EventKind::SeatChange;
}
} // namespace DossierTexts
