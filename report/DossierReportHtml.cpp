#include "report/DossierReportHtml.h"

#include "registers/DossierTexts.h"

namespace
{
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString heading(const QString& text)
{
    return QStringLiteral("<h3 style=\"margin-top: 14px\">") + escaped(text) + QStringLiteral("</h3>");
}

QString paragraph(const QString& escapedText)
{
    return QStringLiteral("<p style=\"margin: 0\">") + escapedText + QStringLiteral("</p>");
}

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
        break;
    }
    return QString();
}

QString withPeriod(const QString& text, const QDate& from, const QDate& to, bool current)
{
    const QString period = DossierTexts::period(from, to, current);
    return period.isEmpty() ? text : text + QStringLiteral(" (") + period + QLatin1Char(')');
}

QString content(const Dossier& dossier, DossierPart part)
{
    QString html;
    switch (part) {
    case DossierPart::Card:
        for (const DossierField& field : DossierTexts::cardFields(dossier.card))
            html += line(field.caption, field.value);
        break;
    case DossierPart::Names:
        for (const EntityName& name : dossier.names) {
            QStringList parts;
            for (const QString& text : {name.full, name.shortName, name.firmName}) {
                if (!text.isEmpty() && !parts.contains(text))
                    parts << text;
            }
            html += paragraph(escaped(withPeriod(parts.join(QStringLiteral(" · ")), name.from, name.to, name.current)));
        }
        break;
    case DossierPart::Addresses:
        for (const EntityAddress& address : dossier.addresses) {
            html += paragraph(escaped(withPeriod(address.text, address.from, address.to, address.current)));
            for (const DossierField& field : DossierTexts::contactFields(address))
                html += line(field.caption, field.value);
        }
        break;
    case DossierPart::Activities:
        for (const EntityActivity& activity : dossier.activities)
            html += paragraph(escaped(
                withPeriod(DossierTexts::activityText(activity), activity.from, activity.to, activity.current)));
        break;
    case DossierPart::Events:
        for (const RegisterEvent& event : dossier.events) {
            QStringList parts = {DossierTexts::day(event.date), event.name.isEmpty() ? event.code : event.name};
            if (!event.documentNumber.isEmpty())
                parts << QStringLiteral("документ № ") + event.documentNumber;
            for (const QString& text : {event.body, event.note}) {
                if (!text.isEmpty())
                    parts << text;
            }
            const QString text = escaped(parts.join(QStringLiteral(" — ")));
            html += paragraph(DossierTexts::standsOut(event) ? QStringLiteral("<b>") + text + QStringLiteral("</b>")
                                                             : text);
        }
        break;
    case DossierPart::TaxRecord:
        for (const DossierField& field : DossierTexts::taxFields(dossier))
            html += line(field.caption, field.value);
        break;
    }
    return html;
}
} // namespace

namespace CheckReports
{
QString dossierHtml(const Dossier& dossier, const QList<DossierSign>& signs)
{
    QString html = heading(QStringLiteral("Досье: признаки"));
    for (const DossierSign& sign : signs)
        html += paragraph(escaped(signWord(sign.kind) + sign.text));
    if (signs.isEmpty())
        html += paragraph(QStringLiteral("<i>признаков нет</i>"));

    for (DossierPart part : Dossiers::parts()) {
        const DossierSection& section = dossier.section(part);
        html += heading(QStringLiteral("Досье: ") + Dossiers::title(part));
        if (section.state() == SectionState::Loaded)
            html += content(dossier, part);
        else
            html +=
                paragraph(QStringLiteral("<i>") + escaped(DossierTexts::stateText(section)) + QStringLiteral("</i>"));
        for (const DossierAnswer& answer : section.answers)
            html += line(QStringLiteral("Источник"), DossierTexts::sourceText(answer.source));
    }
    return html;
}
} // namespace CheckReports
