/*
 * Turns a dossier into fragments of rich text, one section at a time. section() picks the builder
 * for a kind: a section that isn't loaded gives only its state line, except procurement, which
 * puts its rows and the age of its copy after that line. The builders take their wording from
 * DossierTexts and their colors from Palette, and escape texts as they place them in the markup.
 * Contacts go through the public link functions, which split a value into pieces and leave as
 * plain text what can't be made a link. Nothing is remembered between calls.
 */
#include "dossier/DossierHtml.h"

#include "registers/DossierTexts.h"
#include "registers/HtmlText.h"
#include "registers/Palette.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{
using HtmlText::escaped;

// The color, not to be confused with HtmlText::muted, which wraps a text. It is computed once
// during static initialization, before main, so Palette::css must work that early, and a later
// change of palette wouldn't reach it; the other colors here are asked for on each call.
const QString muted = Palette::css(Palette::Muted);

// Splits a contact field at runs of commas and semicolons and trims each piece. SkipEmptyParts
// alone isn't enough: "12, ;34" splits into "12", " " and "34", and the blank middle piece is
// dropped only by the trimmed test.
QStringList pieces(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]+"));
    QStringList result;
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
        if (!piece.trimmed().isEmpty())
            result << piece.trimmed();
    }
    return result;
}

// Escapes both the address and the caption, so callers must pass raw text; text escaped beforehand
// would show its entities to the reader.
QString link(const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"") + escaped(href) + QStringLiteral("\">") + escaped(text)
           + QStringLiteral("</a>");
}

// Captions and values as lines rather than a table: a rich-text table in a label takes the window's
// thread tens of milliseconds to lay out.
QString fieldLines(const QList<DossierField>& fields)
{
    QString html;
    for (const DossierField& field : fields) {
        html += QStringLiteral("<p style=\"margin: 1px 0\"><span style=\"color: ") + muted + QStringLiteral("\">")
                + escaped(field.caption) + QStringLiteral(":</span> ") + escaped(field.value) + QStringLiteral("</p>");
    }
    return html;
}

QString subheading(const QString& text)
{
    return QStringLiteral("<p style=\"margin-top: 8px; margin-bottom: 2px; color: ") + muted + QStringLiteral("\">")
           + escaped(text) + QStringLiteral("</p>");
}

// Starts with a line break because it is appended inside a paragraph that already has text. With
// no period to show it returns nothing, so no empty line is left.
QString periodLine(const QDate& from, const QDate& to, bool current)
{
    const QString period = DossierTexts::period(from, to, current);
    return period.isEmpty() ? QString() : QStringLiteral("<br>") + HtmlText::muted(period);
}

// Only the names that are filled in get a line, each with its caption except the full name, which
// stands in bold. Joining with line breaks at the end avoids a stray break when some are missing.
QString nameBlock(const EntityName& name)
{
    QStringList lines;
    if (!name.full.isEmpty())
        lines << QStringLiteral("<b>") + escaped(name.full) + QStringLiteral("</b>");
    if (!name.shortName.isEmpty())
        lines << QStringLiteral("сокращённое: ") + escaped(name.shortName);
    if (!name.firmName.isEmpty())
        lines << QStringLiteral("фирменное: ") + escaped(name.firmName);
    if (!name.belarusian.isEmpty())
        lines << QStringLiteral("на белорусском: ") + escaped(name.belarusian);
    return QStringLiteral("<p style=\"margin: 2px 0 6px 0\">") + lines.join(QStringLiteral("<br>"))
           + periodLine(name.from, name.to, name.current) + QStringLiteral("</p>");
}

QString names(const Dossier& dossier)
{
    QString html;
    bool history = false;
    for (const EntityName& name : dossier.names) {
        // The heading goes before the first name that isn't current, and the flag keeps it from
        // being repeated. The list's order is kept, so current names must come first: a current
        // one after a former one would appear under the heading of former names.
        if (!name.current && !history) {
            html += subheading(QStringLiteral("Прежние наименования"));
            history = true;
        }
        html += nameBlock(name);
    }
    return html;
}

// The link functions return finished markup with their texts already escaped, so their results
// must not be escaped again here. Like periodLine, the result opens with a line break or is empty,
// so it can be appended straight after the address.
QString contacts(const EntityAddress& address)
{
    QStringList lines;
    if (!address.phones.isEmpty())
        lines << QStringLiteral("телефон: ") + DossierHtml::phoneLinks(address.phones);
    if (!address.email.isEmpty())
        lines << QStringLiteral("эл. почта: ") + DossierHtml::mailLinks(address.email);
    if (!address.site.isEmpty())
        lines << QStringLiteral("сайт: ") + DossierHtml::siteLinks(address.site);
    if (!address.fax.isEmpty())
        lines << QStringLiteral("факс: ") + DossierHtml::phoneLinks(address.fax);
    return lines.isEmpty() ? QString() : QStringLiteral("<br>") + lines.join(QStringLiteral("<br>"));
}

QString addresses(const Dossier& dossier)
{
    QString html;
    bool history = false;
    for (const EntityAddress& address : dossier.addresses) {
        // Works as in names(): one heading before the first former address, which relies on
        // current addresses coming first.
        if (!address.current && !history) {
            html += subheading(QStringLiteral("Прежние адреса"));
            history = true;
        }
        html += QStringLiteral("<p style=\"margin: 2px 0 6px 0\">")
                + (address.current ? QStringLiteral("<b>") + escaped(address.text) + QStringLiteral("</b>")
                                   : escaped(address.text))
                + contacts(address) + periodLine(address.from, address.to, address.current) + QStringLiteral("</p>");
    }
    return html;
}

QString activities(const Dossier& dossier)
{
    QString html;
    bool history = false;
    for (const EntityActivity& activity : dossier.activities) {
        if (!activity.current && !history) {
            html += subheading(QStringLiteral("Прежние виды деятельности"));
            history = true;
        }
        // Escaped once here, before the choice between bold and plain, so both branches use the
        // same ready markup.
        const QString text = escaped(DossierTexts::activityText(activity));
        html += QStringLiteral("<p style=\"margin: 2px 0 6px 0\">")
                + (activity.current ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text)
                + periodLine(activity.from, activity.to, activity.current) + QStringLiteral("</p>");
    }
    return html;
}

QString events(const Dossier& dossier)
{
    QString html;
    for (const RegisterEvent& event : dossier.events) {
        QStringList details;
        // The document is mentioned if either its number or its date is known, and each part is
        // added on its own: number 12 without a date gives "документ № 12", a date alone gives
        // "документ от" and the day.
        if (!event.documentNumber.isEmpty() || event.documentDate.isValid()) {
            QString document = QStringLiteral("документ");
            if (!event.documentNumber.isEmpty())
                document += QStringLiteral(" № ") + event.documentNumber;
            if (event.documentDate.isValid())
                document += QStringLiteral(" от ") + DossierTexts::day(event.documentDate);
            details << document;
        }
        for (const QString& text : {event.body, event.basis, event.note}) {
            if (!text.isEmpty())
                details << text;
        }
        // A new head or a new seat is what a reader of the journal looks for first.
        const bool standsOut = DossierTexts::standsOut(event);
        // Opens the bold tag that is closed after the event's name under the same condition; the
        // two tests must stay in step or the markup is left unbalanced. The background belongs to
        // the paragraph, so it also covers the details below.
        html += standsOut ? QStringLiteral("<p style=\"margin: 0 0 5px 0; background-color: ")
                                + Palette::css(Palette::Highlight) + QStringLiteral("\"><b>")
                          : QStringLiteral("<p style=\"margin: 0 0 5px 0\">");
        // An event without a name is shown by its code, so the line isn't left with a date only.
        html += escaped(DossierTexts::day(event.date)) + QStringLiteral(" — ")
                + escaped(event.name.isEmpty() ? event.code : event.name);
        html += standsOut ? QStringLiteral("</b>") : QString();
        if (!details.isEmpty())
            html += QStringLiteral("<br>") + HtmlText::muted(details.join(QStringLiteral(" · ")));
        html += QStringLiteral("</p>");
    }
    return html;
}

QString licences(const Dossier& dossier)
{
    QString html;
    for (const Licence& licence : dossier.licences) {
        QStringList lines;
        lines << QStringLiteral("<b>") + escaped(DossierTexts::licensedActivity(licence)) + QStringLiteral("</b>");
        // Fields are added as lines within the licence's single paragraph, not through fieldLines,
        // which would make a paragraph of each.
        for (const DossierField& field : DossierTexts::licenceFields(licence))
            lines << QStringLiteral("<span style=\"color: ") + muted + QStringLiteral("\">") + escaped(field.caption)
                         + QStringLiteral(":</span> ") + escaped(field.value);
        if (!licence.link.isEmpty())
            lines << link(licence.link, QStringLiteral("страница лицензии в реестре"));
        html += QStringLiteral("<p style=\"margin: 2px 0 6px 0\">") + lines.join(QStringLiteral("<br>"))
                + QStringLiteral("</p>");
    }
    return html;
}

QString stateLine(const DossierSection& section)
{
    const SectionState state = section.state();
    // Only a section that could not be received gets the stop color; the other states, such as
    // having no data, are ordinary results and stay muted.
    const QString color = Palette::css(state == SectionState::NotReceived ? Palette::Stop : Palette::Muted);
    return QStringLiteral("<p><i style=\"color: ") + color + QStringLiteral("\">")
           + escaped(DossierTexts::stateText(section)) + QStringLiteral("</i></p>");
}

// The number's rows in the copy, a row still barred in the stop color; the copy's age under them, as
// the copy may be up to a day old.
QString procurement(const Dossier& dossier)
{
    const DossierSection& section = dossier.section(SectionKind::Procurement);
    QString html;
    // The state line is put before the rows and doesn't replace them: rows in the dossier are
    // shown even when the section isn't loaded.
    if (section.state() != SectionState::Loaded)
        html = stateLine(section);
    for (const BarredSupplier& row : dossier.barredRows) {
        const QString heading = escaped(DossierTexts::barredPeriod(row));
        QStringList lines;
        lines << (row.barred ? QStringLiteral("<b style=\"color: ") + Palette::css(Palette::Stop)
                                   + QStringLiteral("\">") + heading + QStringLiteral("</b>")
                             : QStringLiteral("<b>") + heading + QStringLiteral("</b>"));
        for (const DossierField& field : DossierTexts::barredFields(row))
            lines << QStringLiteral("<span style=\"color: ") + muted + QStringLiteral("\">") + escaped(field.caption)
                         + QStringLiteral(":</span> ") + escaped(field.value);
        html += QStringLiteral("<p style=\"margin: 2px 0 6px 0\">") + lines.join(QStringLiteral("<br>"))
                + QStringLiteral("</p>");
    }
    // Added whether or not there are rows, so a reader who sees no row can still tell how old the
    // copy is. An empty age adds no line.
    const QString age = DossierTexts::copyAge(dossier.barredCopyTakenAt);
    if (!age.isEmpty())
        html += QStringLiteral("<p><span style=\"color: ") + muted + QStringLiteral("\">") + escaped(age)
                + QStringLiteral("</span></p>");
    return html;
}
} // namespace

namespace DossierHtml
{
QString section(const Dossier& dossier, SectionKind kind)
{
    // Must come before the state test below, which would return the state line alone and lose the
    // rows and the copy's age.
    if (kind == SectionKind::Procurement)
        return procurement(dossier);
    const DossierSection& answers = dossier.section(kind);
    if (answers.state() != SectionState::Loaded)
        return stateLine(answers);
    switch (kind) {
    case SectionKind::Card:
        return fieldLines(DossierTexts::cardFields(dossier.card));
    case SectionKind::Names:
        return names(dossier);
    case SectionKind::Addresses:
        return addresses(dossier);
    case SectionKind::Activities:
        return activities(dossier);
    case SectionKind::Events:
        return events(dossier);
    case SectionKind::TaxRecord:
        return fieldLines(DossierTexts::taxFields(dossier));
    case SectionKind::Licences:
        return licences(dossier);
    // Already answered above. With every kind listed and no default, a compiler can warn when a
    // kind added later has no case.
    case SectionKind::Procurement:
        break;
    }
    return QString();
}

// sources() writes this same value into its link, so code that handles a click can compare against
// it instead of repeating the text.
QString detailsLink()
{
    return QStringLiteral("#details");
}

// The span opened for the source lines is closed only at the return, so the link and the details
// share its muted style. With no answers the link is still written.
QString sources(const DossierSection& section, bool withDetails)
{
    QStringList lines;
    for (const DossierAnswer& answer : section.answers)
        lines << QStringLiteral("Источник: ") + escaped(DossierTexts::sourceText(answer.source));
    QString html =
        QStringLiteral("<span style=\"color: ") + muted + QStringLiteral("\">") + lines.join(QStringLiteral("<br>"));
    // One link serves for both showing and hiding; only its caption follows withDetails. The
    // function keeps no state, so the caller has to flip the flag and ask for the text again.
    html += QStringLiteral(" · <a href=\"") + detailsLink() + QStringLiteral("\">")
            + (withDetails ? QStringLiteral("скрыть подробности") : QStringLiteral("подробнее"))
            + QStringLiteral("</a>");
    if (withDetails) {
        QStringList details;
        for (const QString& line : DossierTexts::answerDetails(section))
            details << escaped(line);
        html += QStringLiteral("<br>") + details.join(QStringLiteral("<br>"));
    }
    return html + QStringLiteral("</span>");
}

QString signs(const QList<DossierSign>& signs)
{
    if (signs.isEmpty())
        return QStringLiteral("<i>признаков нет</i>");
    QString html;
    for (const DossierSign& sign : signs) {
        // Only the stop kind is set in bold; the same flag governs the opening and the closing
        // tag.
        const bool strong = sign.kind == SignKind::Stop;
        html += QStringLiteral("<p style=\"margin: 1px 0\"><span style=\"color: ")
                + Palette::css(DossierSigns::color(sign.kind)) + QStringLiteral("\">● ")
                + (strong ? QStringLiteral("<b>") : QString()) + escaped(sign.text)
                + (strong ? QStringLiteral("</b>") : QString()) + QStringLiteral("</span></p>");
    }
    return html;
}

QString phoneLinks(const QString& phones)
{
    QStringList links;
    for (const QString& phone : pieces(phones)) {
        QString digits;
        for (const QChar c : phone) {
            // Keeps digits, and a plus only while nothing has been kept yet, so "+375 (17) 000-00"
            // becomes "+3751700000". Blanks, brackets and dashes go from the address, while the
            // caption shows the phone as it was written.
            if (c.isDigit() || (c == QLatin1Char('+') && digits.isEmpty()))
                digits += c;
        }
        // A piece without digits, such as a remark, stays as escaped text, since a "tel:" link
        // would have nothing to dial.
        links << (digits.isEmpty() ? escaped(phone) : link(QStringLiteral("tel:") + digits, phone));
    }
    return links.join(QStringLiteral(", "));
}

QString mailLinks(const QString& addresses)
{
    QStringList links;
    for (const QString& address : pieces(addresses))
        links << (address.contains(QLatin1Char('@')) ? link(QStringLiteral("mailto:") + address, address)
                                                     : escaped(address));
    return links.join(QStringLiteral(", "));
}

QString siteLinks(const QString& sites)
{
    QStringList links;
    for (const QString& site : pieces(sites)) {
        const bool hasScheme = site.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                               || site.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        const QUrl url = QUrl::fromUserInput(hasScheme ? site : QStringLiteral("http://") + site);
        const bool web =
            url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
        // The address uses the fully encoded form, so Cyrillic letters or blanks in it are
        // encoded, while the reader sees the site as the register gives it.
        links << (web ? link(url.toString(QUrl::FullyEncoded), site) : escaped(site));
    }
    return links.join(QStringLiteral(", "));
}
} // namespace DossierHtml
