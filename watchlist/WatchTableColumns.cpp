#include "watchlist/WatchTableColumns.h"

#include "registers/Verdict.h"
#include "watchlist/WatchListModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace
{
// The note's width in letters: a short note ("договор до марта") in one line.
constexpr int NoteChars = 16;

// The narrowest width that shows every verdict's words in one line.
int verdictWidth(const QFontMetrics& metrics)
{
    int widest = 0;
    for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value) {
        const auto verdict = static_cast<Verdict>(value);
        // A failure is told under "Проверен"; a wrong check digit never enters the list.
        if (verdict == Verdict::Error || verdict == Verdict::InvalidNumber)
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(Verdicts::text(verdict)));
    }
    return widest;
}
} // namespace

WatchTableColumns::WatchTableColumns(QTableView& table)
    : FittedColumns(table)
{
    m_table.setWordWrap(false);
    m_table.setTextElideMode(Qt::ElideRight);
    m_table.verticalHeader()->hide();
    m_table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table.verticalHeader()->setDefaultSectionSize(m_table.fontMetrics().lineSpacing() + 8);
    m_table.horizontalHeader()->setStretchLastSection(false);
    m_table.horizontalHeader()->setSectionResizeMode(WatchListModel::Changes, QHeaderView::Stretch);
    m_verdictWidth = verdictWidth(m_table.fontMetrics()) + 12;
    watch();
}

void WatchTableColumns::fit()
{
    const QFontMetrics metrics = m_table.fontMetrics();
    const int padding = 16;
    const int number = metrics.horizontalAdvance(QStringLiteral("000000000")) + padding;
    // A stamp's day and time (or "проверяется…"), in bold as a row with a change not yet seen shows it,
    // under a header that shows its words and the sort arrow.
    QFont bold = m_table.font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const auto stamp = [&](int column) {
        const QString header = m_table.model()->headerData(column, Qt::Horizontal).toString();
        return std::max({boldMetrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + padding,
                         metrics.horizontalAdvance(WatchListModel::checkingText()) + padding,
                         metrics.horizontalAdvance(header) + 2 * padding});
    };
    const int checked = stamp(WatchListModel::Checked);
    const int changedAt = stamp(WatchListModel::ChangedAt);
    const int note = metrics.horizontalAdvance(QString(NoteChars, QChar(u'о'))) + padding;
    m_table.setColumnWidth(WatchListModel::Number, number);
    m_table.setColumnWidth(WatchListModel::LastVerdict, m_verdictWidth);
    m_table.setColumnWidth(WatchListModel::Checked, checked);
    m_table.setColumnWidth(WatchListModel::ChangedAt, changedAt);
    m_table.setColumnWidth(WatchListModel::Note, note);
    // The changes stretch; the name takes less than a third of what the fixed columns leave: its words
    // are in the timeline's title too.
    const int rest = m_table.viewport()->width() - number - m_verdictWidth - checked - changedAt - note;
    const QString name = m_table.model()->headerData(WatchListModel::Name, Qt::Horizontal).toString();
    m_table.setColumnWidth(WatchListModel::Name,
                           std::max(metrics.horizontalAdvance(name) + 2 * padding, rest * 3 / 10));
}
