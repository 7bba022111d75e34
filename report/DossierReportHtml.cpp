/*
 * Renders a dossier as an HTML fragment: the signs first, then the sections in the order the
 * dossier gives. A loaded section gets its body from content(), another gets a line saying its
 * state, and both are followed by their sources. Text is put together raw and escaped once, just
 * before it goes between tags, so each helper's view of whether its argument is already escaped
 * matters.
 */
#include "report/DossierReportHtml.h"

#include "registers/DossierTexts.h"
#include "registers/HtmlText.h"

namespace
{
using HtmlText::escaped;

QString heading(const QString& text)
{
    return QStringLiteral("<h3 style=\"margin-top: 14px\">") + escaped(text) + QStringLiteral("</h3>");
}

// Takes text that is already escaped, so that callers can put their own tags inside. Raw text
// passed here would be read as markup.
QString paragraph(const QString& escapedText)
{
    return QStringLiteral("<p style=\"margin: 0\">") + escapedText + QStringLiteral("</p>");
}

// Unlike paragraph(), takes raw text and escapes both parts; escaping them beforehand would print
// "&amp;" for "&". The colon is added here, so the caption comes without one.
QString line(const QString& caption, const QString& value)
{
    return paragraph(QStringLiteral("<b>") + escaped(caption) + QStringLiteral(":</b> ") + escaped(value));
}

// A print may be black and white: the kind of a sign is said in words.
QString signWord(SignKind kind)
{
    switch (kind) {
    case SignKind::Stop:
        return QStringLiteral("Стоп-признак: ");
    case SignKind::Warning:
        return QStringLiteral("Внимание: ");
    case SignKind::Good:
        return QStringLiteral("Положительный признак: ");
    case SignKind::Unchecked:
        // An unchecked sign gets no prefix, so its own text has to say that nothing was checked.
        break;
    }
    return QString();
}

QString withPeriod(const QString& text, const QDate& from, const QDate& to, bool current)
{
    // The result is still raw text and the caller escapes it. An empty period leaves the text
    // without brackets.
    const QString period = DossierTexts::period(from, to, current);
    return period.isEmpty() ? text : text + QStringLiteral(" (") + period + QLatin1Char(')');
}

// A print has no button to press: what was not received says why, without the window's advice.
QString stateText(const DossierSection& section)
{
    return section.state() == SectionState::NotReceived
               ? QStringLiteral("не получено: ") + DossierTexts::plainReason(section)
               : DossierTexts::stateText(section);
}

// Whether the dossier's tax record says what the report's record does, value by value.
bool sameRecord(const Dossier& dossier, const QList<ReportField>& fields)
{
    // The comparison below goes by position, so both lists must keep the same row order; captions
    // are not compared. Lists of different length count as different, and two empty ones as the
    // same.
    if (fields.size() != dossier.taxValues.size())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        // Blanks around a value make no difference, but a "-" standing in for a missing value
        // differs from an empty one, and then the tax record is printed in full.
        if (fields.at(i).value.trimmed() != dossier.taxValues.at(i).trimmed())
            return false;
    }
    return true;
}

QString content(const Dossier& dossier, SectionKind kind, const QList<ReportField>& recordFields)
{
    QString html;
    // Without a default label, a compiler that warns of unhandled enumerators can point to a
    // section kind added later; until it has a case here, such a kind gives an empty body.
    switch (kind) {
    case SectionKind::Card:
        for (const DossierField& field : DossierTexts::cardFields(dossier.card))
            html += line(field.caption, field.value);
        break;
    case SectionKind::Names:
        for (const EntityName& name : dossier.names) {
            QStringList pieces;
            for (const QString& text : {name.full, name.shortName, name.firmName}) {
                // Names that repeat an earlier one are skipped: full "A", short "A" and firm "B"
                // print as "A · B".
                if (!text.isEmpty() && !pieces.contains(text))
                    pieces << text;
            }
            html +=
                paragraph(escaped(withPeriod(pieces.join(QStringLiteral(" · ")), name.from, name.to, name.current)));
        }
        break;
    case SectionKind::Addresses:
        for (const EntityAddress& address : dossier.addresses) {
            html += paragraph(escaped(withPeriod(address.text, address.from, address.to, address.current)));
            // The contacts belong to the address just printed, so they stay inside its turn of the
            // loop.
            for (const DossierField& field : DossierTexts::contactFields(address))
                html += line(field.caption, field.value);
        }
        break;
    case SectionKind::Activities:
        for (const EntityActivity& activity : dossier.activities)
            html += paragraph(escaped(
                withPeriod(DossierTexts::activityText(activity), activity.from, activity.to, activity.current)));
        break;
    case SectionKind::Events:
        for (const RegisterEvent& event : dossier.events) {
            // An event without a name is shown by its code, so the piece after the date is not
            // lost while either is known.
            QStringList pieces = {DossierTexts::day(event.date), event.name.isEmpty() ? event.code : event.name};
            if (!event.documentNumber.isEmpty())
                pieces << QStringLiteral("документ № ") + event.documentNumber;
            for (const QString& text : {event.body, event.note}) {
                if (!text.isEmpty())
                    pieces << text;
            }
            // Escaped before the bold tags go round it; the other way about, the tags themselves
            // would print as text.
            const QString text = escaped(pieces.join(QStringLiteral(" — ")));
            html += paragraph(DossierTexts::standsOut(event) ? QStringLiteral("<b>") + text + QStringLiteral("</b>")
                                                             : text);
        }
        break;
    case SectionKind::TaxRecord:
        if (sameRecord(dossier, recordFields)) {
            html += paragraph(QStringLiteral("<i>Сведения те же, что в разделе «Сведения из Государственного реестра "
                                             "плательщиков (иных обязанных лиц)» выше.</i>"));
            // Leaves the switch, so the fields below are printed only when the two records differ.
            break;
        }
        for (const DossierField& field : DossierTexts::taxFields(dossier))
            html += line(field.caption, field.value);
        break;
    case SectionKind::Licences:
        for (const Licence& licence : dossier.licences) {
            html += paragraph(QStringLiteral("<b>") + escaped(DossierTexts::licensedActivity(licence))
                              + QStringLiteral("</b>"));
            for (const DossierField& field : DossierTexts::licenceFields(licence))
                html += line(field.caption, field.value);
            // The address is printed as text, since on paper a link cannot be followed.
            if (!licence.link.isEmpty())
                html += line(QStringLiteral("Страница в реестре"), licence.link);
        }
        break;
    case SectionKind::Procurement:
        for (const BarredSupplier& row : dossier.barredRows) {
            html +=
                paragraph(QStringLiteral("<b>") + escaped(DossierTexts::barredPeriod(row)) + QStringLiteral("</b>"));
            for (const DossierField& field : DossierTexts::barredFields(row))
                html += line(field.caption, field.value);
        }
        break;
    }
    return html;
}
} // namespace

namespace CheckReports
{
QString dossierHtml(const Dossier& dossier, const QList<DossierSign>& signs, const QList<ReportField>& recordFields)
{
    QString html = heading(QStringLiteral("Досье: признаки"));
    // The prefix and the sign's text are joined first and escaped together. Signs keep the order
    // they were passed in.
    for (const DossierSign& sign : signs)
        html += paragraph(escaped(signWord(sign.kind) + sign.text));
    if (signs.isEmpty())
        html += paragraph(QStringLiteral("<i>признаков нет</i>"));

    // A dossier made before it had a section (or without it) shows none.
    for (SectionKind kind : dossier.kinds()) {
        const DossierSection& section = dossier.section(kind);
        html += heading(QStringLiteral("Досье: ") + Dossiers::title(kind));
        // content() is called for loaded sections only, so it does not look at the state itself
        // and has no words for missing data.
        if (section.state() == SectionState::Loaded)
            html += content(dossier, kind, recordFields);
        else
            html += paragraph(QStringLiteral("<i>") + escaped(stateText(section)) + QStringLiteral("</i>"));
        // Printed whatever the section's state, because the age of the copy matters for reading
        // either the rows or their absence.
        if (kind == SectionKind::Procurement && dossier.barredCopyTakenAt.isValid())
            html += paragraph(QStringLiteral("<i>") + escaped(DossierTexts::copyAge(dossier.barredCopyTakenAt))
                              + QStringLiteral("</i>"));
        // Sources follow unloaded sections too, so the reader sees what was asked even where
        // nothing came. One section may have several answers with different states.
        for (const DossierAnswer& answer : section.answers) {
            QString source = answer.source.name + QStringLiteral(" — ") + DossierTexts::sourceDetails(answer.source);
            // The reason is taken from this answer, not from the section, so a source that did
            // answer gets none beside one that failed.
            if (answer.state == SectionState::NotReceived && !answer.reason.isEmpty())
                source += QStringLiteral(" · ") + answer.reason;
            html += line(QStringLiteral("Источник"), source);
        }
    }
    return html;
}
} // namespace CheckReports
