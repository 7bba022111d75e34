#include "watchlist/WatchTimeline.h"

#include "registers/RegisterStates.h"
#include "registers/Verdict.h"
#include "watchlist/SnapshotChanges.h"
#include "watchlist/WatchCalls.h"

#include <QColor>

namespace
{
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString colored(const QString& text, quint32 argb)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(QColor(QRgb(argb)).name(), escaped(text));
}

QString verdictHtml(const Snapshot& snapshot)
{
    if (snapshot.failed())
        return colored(Verdicts::text(Verdict::Error) + QStringLiteral(": ") + snapshot.failure,
                       *Verdicts::color(Verdict::Error));
    const Verdict verdict = WatchCalls::verdictOf(snapshot);
    const auto color = Verdicts::color(verdict);
    return color ? colored(Verdicts::text(verdict), *color) : escaped(Verdicts::text(verdict));
}

QString factsHtml(const Snapshot& snapshot)
{
    QStringList facts;
    const auto add = [&facts](const QString& caption, const QString& value) {
        if (!value.isEmpty())
            facts.append(QStringLiteral("%1: %2").arg(caption, escaped(value)));
    };
    add(QStringLiteral("наименование"), snapshot.name.isEmpty() ? snapshot.taxName : snapshot.name);
    add(QStringLiteral("статус ЕГР"), snapshot.stateText);
    add(QStringLiteral("статус МНС"), snapshot.taxStatusText);
    add(QStringLiteral("адрес"), snapshot.address);
    add(QStringLiteral("ОКЭД"), (snapshot.activityCode + QLatin1Char(' ') + snapshot.activityName).trimmed());
    if (!snapshot.eventIds.isEmpty())
        facts.append(QStringLiteral("событий в журнале: %1").arg(snapshot.eventIds.size()));
    return facts.join(QStringLiteral("; "));
}
} // namespace

namespace WatchTimeline
{
QString html(const WatchEntry& entry, const QList<CheckRecord>& checks)
{
    QString html = QStringLiteral("<h3>%1 %2</h3>").arg(escaped(entry.number), escaped(entry.name));
    html += QStringLiteral("<p>В списке с %1.").arg(entry.added.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")));
    if (!entry.note.isEmpty())
        html += QStringLiteral(" Заметка: %1").arg(escaped(entry.note));
    html += QStringLiteral("</p>");
    if (checks.isEmpty())
        return html + QStringLiteral("<p>Ещё не проверялся.</p>");
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    for (auto check = checks.crbegin(); check != checks.crend(); ++check) {
        QString changes;
        if (!check->changes.isEmpty()) {
            const ChangeWeight weight = SnapshotChanges::weightOf(check->changes);
            changes = weight == ChangeWeight::Stop      ? colored(check->changes, StatusColors::Red)
                      : weight == ChangeWeight::Warning ? colored(check->changes, StatusColors::DarkOrange)
                                                        : escaped(check->changes);
            changes = QStringLiteral("<br><b>Изменилось:</b> ") + changes;
        }
        html += QStringLiteral("<tr><td valign=\"top\"><nobr>%1</nobr></td><td>%2. %3%4</td></tr>")
                    .arg(check->checkedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                         verdictHtml(check->snapshot), factsHtml(check->snapshot), changes);
    }
    return html + QStringLiteral("</table>");
}
} // namespace WatchTimeline
