/*
 * Shares out the width of the list check table among its columns. Each column but the name is
 * first measured from a sample text and its title in the table's own fonts. The name then gets
 * what remains of the viewport, and takes more from the verdict and procurement columns if that is
 * too little. The widths are applied together at the end.
 */
#include "listcheck/CheckTableColumns.h"

#include "listcheck/ListCheckModel.h"
#include "registers/Verdict.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace
{
// The widest verdict, so that the verdict column shows every one whole where there is room.
int verdictWidth(const QFontMetrics& metrics)
{
    // The loop counts through the enum, so Pending must stay the first verdict and Undetermined
    // the last; one added outside that range would not be measured.
    int widest = 0;
    for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value)
        widest = std::max(widest, metrics.horizontalAdvance(Verdicts::text(static_cast<Verdict>(value))));
    return widest + 16;
}
} // namespace

CheckTableColumns::CheckTableColumns(QTableView& table)
    : FittedColumns(table)
{
    // A stretched last section would override the width that fit() gives the verdict column.
    // Interactive mode accepts widths set from code and still lets the user drag them.
    m_table.horizontalHeader()->setStretchLastSection(false);
    m_table.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    watch();
}

void CheckTableColumns::fit()
{
    const QFontMetrics metrics = m_table.fontMetrics();
    const QFontMetrics headerMetrics = m_table.horizontalHeader()->fontMetrics();
    const QStringList titles = ListCheckModel::headers();
    // Titles get 32 pixels of room and cells 16, because a header also has to hold the sort arrow.
    const auto title = [&](int column) { return headerMetrics.horizontalAdvance(titles[column]) + 32; };
    const auto sample = [&metrics](const QString& text) { return metrics.horizontalAdvance(text) + 16; };
    const int status = sample(QStringLiteral("Действующий"));
    const int date = sample(QStringLiteral("00.00.0000"));
    QList<int> widths(ListCheckModel::ColumnCount, 0);
    widths[ListCheckModel::Number] = sample(QStringLiteral("000000000"));
    widths[ListCheckModel::Place] = sample(QStringLiteral("строка 000"));
    widths[ListCheckModel::TaxStatus] = status;
    widths[ListCheckModel::TaxStatusChanged] = date;
    widths[ListCheckModel::RegisterStatus] = status;
    widths[ListCheckModel::RegisterDate] = sample(QStringLiteral("искл. 00.00.0000"));
    widths[ListCheckModel::Procurement] = sample(QStringLiteral("в реестре с 00.00.0000"));
    widths[ListCheckModel::VerdictColumn] = verdictWidth(metrics);
    // This must come before the sharing below: it makes every width at least its title's, so the
    // upper bound given to std::clamp there is never negative.
    for (int column = 0; column < ListCheckModel::ColumnCount; ++column)
        widths[column] = std::max(widths[column], title(column));
    // The name: what is left, but at least some twenty letters where the verdict and the register of
    // barred suppliers can give them up.
    int fixed = 0;
    for (int column = 0; column < ListCheckModel::ColumnCount; ++column)
        fixed += column == ListCheckModel::ShortName ? 0 : widths[column];
    const int least = std::max(title(ListCheckModel::ShortName), sample(QString(20, QChar(u'о'))));
    // Negative when the other columns alone are wider than the viewport.
    int name = m_table.viewport()->width() - fixed;
    // The verdict gives first, procurement only what is still lacking. With name 60, least 180,
    // verdict 200 (title 90) and procurement 190 (title 120), the verdict gives 110 and the name
    // reaches 170; procurement then gives 10 and it reaches 180. A name already wide enough makes
    // the difference negative, and nothing is taken.
    for (int column : {int(ListCheckModel::VerdictColumn), int(ListCheckModel::Procurement)}) {
        const int given = std::clamp(least - name, 0, widths[column] - title(column));
        widths[column] -= given;
        name += given;
    }
    // If both columns together could not give enough, the name still keeps its title's width, and
    // the columns run past the viewport.
    widths[ListCheckModel::ShortName] = std::max(name, title(ListCheckModel::ShortName));
    for (int column = 0; column < ListCheckModel::ColumnCount; ++column)
        m_table.setColumnWidth(column, widths[column]);
}
