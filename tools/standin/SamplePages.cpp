/*
 * Makes two HTML sample pages, an extract for one number and a debt page that serves all sample
 * numbers. The extract is filled in here from the entity, while the debt page carries a table of
 * the entities in its script and picks the entry in the browser. Both pass their body to page(),
 * which adds the head and the styles.
 */
#include "tools/standin/SamplePages.h"

#include "tools/standin/SampleRegisters.h"

#include <QDateTime>
#include <QStringList>

namespace SamplePages
{
namespace
{
// The classes ok and debt are set by the debt page's script, so renaming them here means renaming
// them there.
const char* const style = R"(<style>
body { font-family: "DejaVu Sans", sans-serif; font-size: 14px; margin: 16px; color: #222; }
h1 { font-size: 17px; color: #1f5fa8; margin: 0 0 4px 0; }
h2 { font-size: 14px; font-weight: normal; color: #555; margin: 0 0 14px 0; }
table { border-collapse: collapse; width: 100%; }
td { border: 1px solid #c8d3e0; padding: 6px 8px; vertical-align: top; }
td:first-child { width: 38%; background: #eef3f9; font-weight: bold; }
.note { margin-top: 14px; font-size: 12px; color: #666; }
.ok { color: #008000; font-weight: bold; }
.debt { color: #c00000; font-weight: bold; }
</style>)";

// The title is escaped here, the body is not: it is taken as finished HTML, so callers escape the
// values they put into it. The body is joined on after arg() has run, and a percent sign with a
// digit in it stays as it is.
QByteArray page(const QString& title, const QString& body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>%1</title>\n")
                .arg(title.toHtmlEscaped())
            + QString::fromUtf8(style) + QStringLiteral("</head>\n<body>\n") + body
            + QStringLiteral("\n</body></html>\n"))
        .toUtf8();
}

QString row(const QString& caption, const QString& value)
{
    // Both texts go in with one arg() call, so a "%2" inside the caption isn't taken for the
    // second place. An empty value shows as a dash.
    return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
        .arg(caption.toHtmlEscaped(), value.isEmpty() ? QStringLiteral("—") : value.toHtmlEscaped());
}

// A date of the register search's long form, shown as day.month.year. The long form is midnight in
// Minsk written in UTC, so it reads as the evening before; three hours on give the day meant.
QString shortDate(const QString& longDate)
{
    // 2019-05-14T21:00:00.000+00:00 gives 15.05.2019. A stamp at 22:00 also lands on the right
    // day, at one in the morning. Text that isn't such a date is shown unchanged.
    const QDateTime moment = QDateTime::fromString(longDate, Qt::ISODateWithMs);
    return moment.isValid() ? moment.addSecs(3 * 3600).toUTC().date().toString(QStringLiteral("dd.MM.yyyy")) : longDate;
}
} // namespace

QByteArray extractPage(const QString& number)
{
    const QString heading =
        QStringLiteral("<h1>Единый государственный регистр юридических лиц и индивидуальных "
                       "предпринимателей</h1>\n<h2>Краткие сведения о субъекте хозяйствования</h2>\n");
    // Null means the number has no entity; the page then says so and repeats the number, escaped
    // because it comes from the caller.
    const SampleRegisters::Entity* entity = SampleRegisters::answeredEntity(number);
    if (!entity) {
        return page(QStringLiteral("ЕГР: сведения не найдены"),
                    heading
                        + QStringLiteral("<p>По регистрационному номеру <b>%1</b> сведения в ЕГР не найдены.</p>")
                              .arg(number.toHtmlEscaped()));
    }
    QString table = QStringLiteral("<table>\n");
    table += row(QStringLiteral("Регистрационный номер"), entity->number);
    table += row(QStringLiteral("Полное наименование"), entity->fullName);
    table += row(QStringLiteral("Сокращённое наименование"), entity->shortName);
    table += row(QStringLiteral("Место нахождения"), entity->address);
    table += row(QStringLiteral("Дата государственной регистрации"), shortDate(entity->registeredSince));
    table += row(QStringLiteral("Состояние"), entity->statusText);
    // The exclusion row appears only with an end date, whereas other empty values keep their row
    // and show a dash.
    if (!entity->registeredUntil.isEmpty())
        table += row(QStringLiteral("Дата исключения из ЕГР"), shortDate(entity->registeredUntil));
    table += QStringLiteral("</table>\n");
    return page(QStringLiteral("ЕГР: ") + entity->shortName,
                heading + table
                    + QStringLiteral("<p class=\"note\">Учебная страница-образец: все сведения вымышлены.</p>"));
}

QByteArray debtorPage()
{
    // The numbers with debts, and the names to show for every sample number.
    QStringList known;
    for (const SampleRegisters::Entity& entity : SampleRegisters::entities()) {
        // Debts aren't stored anywhere; they follow from the status, with 3 and 5 owing and the
        // rest not.
        const bool owes = entity.statusCode == 3 || entity.statusCode == 5;
        QString name = entity.shortName;
        // Makes the name fit a quoted script string. Backslashes have to be doubled first,
        // otherwise those put before the quotation marks would be doubled too and the string would
        // end early.
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        known << QStringLiteral("\"%1\": {name: \"%2\", owes: %3}")
                     .arg(entity.number, name, owes ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // The number is read from the address part after "#", as in #unp=191000015, and show() runs on
    // load and again whenever that part changes, without a new request. A number not in the table
    // shows as not found, with a dash for the debt. The template goes through arg(), so its script
    // must hold no other percent sign followed by a digit.
    const QString body = QStringLiteral(R"(<h1>Портал Министерства по налогам и сборам Республики Беларусь</h1>
<h2>Сведения о наличии задолженности по платежам в бюджет</h2>
<table>
<tr><td>УНП</td><td id="unp"></td></tr>
<tr><td>Наименование</td><td id="name"></td></tr>
<tr><td>Задолженность</td><td id="debt"></td></tr>
</table>
<p class="note">Учебная страница-образец: все сведения вымышлены.</p>
<script>
var known = {%1};
function show() {
  var match = /unp=(\d*)/.exec(location.hash);
  var unp = match ? match[1] : "";
  var entry = known[unp];
  document.getElementById("unp").textContent = unp || "—";
  document.getElementById("name").textContent = entry ? entry.name : "сведения не найдены";
  var debt = document.getElementById("debt");
  debt.textContent = !entry ? "—" : entry.owes ? "имеется задолженность" : "задолженность отсутствует";
  debt.className = !entry ? "" : entry.owes ? "debt" : "ok";
}
window.addEventListener("hashchange", show);
show();
</script>)")
                             .arg(known.join(QStringLiteral(", ")));
    return page(QStringLiteral("Сведения о задолженности"), body);
}
} // namespace SamplePages
