/*
 * Presents the watched entries as a flat table, one row per entry, and keeps its own copies of
 * them in m_entries. setEntries() replaces them all, while updateEntry(), setChecking() and
 * markSeen() change them or their look in place and emit dataChanged. text() gives the full
 * wording of a cell, and data() derives the shortened name, colours, tooltips and sort keys from
 * it or from the entry. Only the note can be edited; setData() announces it with noteEdited and
 * leaves storing it to the receiver.
 */
#include "watchlist/WatchListModel.h"

#include "registers/LegalForm.h"
#include "registers/RegisterStates.h"
#include "registers/ShownTime.h"
#include "registers/Verdict.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchNote.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

#include <optional>

namespace
{

QColor failureColor()
{
    // Dereferenced without a test, so Verdicts::color() must have a colour for Verdict::Error.
    return QColor(QRgb(*Verdicts::color(Verdict::Error)));
}

std::optional<QColor> changeColor(const QList<SnapshotChange>& changes)
{
    // heaviest() is asked only about a list that has at least one change. No colour means that the
    // view uses its normal one.
    if (changes.isEmpty())
        return std::nullopt;
    if (const auto argb = SnapshotChanges::color(SnapshotChanges::heaviest(changes)))
        return QColor(QRgb(*argb));
    return std::nullopt;
}
} // namespace

void WatchListModel::setEntries(const QList<WatchEntry>& entries)
{
    // A reset makes views drop their selection and persistent indexes, which the in-place updates
    // below avoid.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void WatchListModel::updateEntry(const WatchEntry& entry)
{
    // An id that is not in the model changes nothing and emits nothing.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].id == entry.id) {
            m_entries[row] = entry;
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    }
}

void WatchListModel::setChecking(const QSet<qint64>& ids)
{
    if (ids == m_checking)
        return;
    m_checking = ids;
    // Rows can both enter and leave the set, so the whole table is refreshed. With no entries the
    // last row would be -1, which makes no valid index.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void WatchListModel::markSeen(qint64 id)
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].id == id && !m_entries[row].changeSeen) {
            m_entries[row].changeSeen = true;
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    }
}

int WatchListModel::rowCount(const QModelIndex& parent) const
{
    // In a flat table a cell has no children, hence 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int WatchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString WatchListModel::text(int row, int column) const
{
    // The row is the model's own, not that of a sorting proxy, and must be in range: at() does not
    // accept any other.
    const WatchEntry& entry = m_entries.at(row);
    switch (column) {
    case Number:
        return entry.number;
    case Name:
        return entry.name;
    case LastVerdict:
        // A failed check leaves the verdict known before it; the failure is told beside, under "Проверен".
        return entry.knownVerdict ? Verdicts::text(*entry.knownVerdict) : Verdicts::text(Verdict::NotChecked);
    case Checked: {
        // A check under way hides the earlier time and failure until the id leaves m_checking.
        if (m_checking.contains(entry.id))
            return checkingText();
        const QString stamp = ShownTime::stamp(entry.lastChecked);
        return entry.lastFailed ? stamp + QStringLiteral(", ") + Verdicts::text(Verdict::Error) : stamp;
    }
    case Changes:
        // "без изменений" needs a known verdict: an entry not yet checked successfully has nothing
        // to be unchanged against.
        if (entry.changes.isEmpty() && entry.knownVerdict)
            return QStringLiteral("без изменений");
        return SnapshotChanges::text(entry.changes);
    case ChangedAt:
        return ShownTime::stamp(entry.changedAt);
    case Note:
        return entry.note;
    default:
        return QString();
    }
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const WatchEntry& entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The name in one line: its legal form abbreviated; the full name in the tooltip and the timeline.
        if (index.column() == Name)
            return LegalForm::shortened(entry.name);
        return text(index.row(), index.column());
    // The editor gets the unshortened text, which for a note is what setData() later compares
    // with.
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole: {
        // A tooltip that looks like markup is shown as markup: what a store gives is text, escaped here.
        const QString tip = toolTip(index.row(), index.column());
        return Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal) : tip;
    }
    case Qt::ForegroundRole: {
        std::optional<QColor> color;
        if (index.column() == Changes)
            color = changeColor(entry.changes);
        else if (index.column() == LastVerdict) {
            // Without a known verdict the cell stays uncoloured, although its text says that it
            // was not checked.
            if (const auto argb = entry.knownVerdict ? Verdicts::color(*entry.knownVerdict) : std::nullopt)
                color = QColor(QRgb(*argb));
        } else if (index.column() == Checked) {
            if (m_checking.contains(entry.id))
                color = QColor(Qt::darkGray);
            else if (entry.lastFailed)
                color = failureColor();
        }
        return color ? QVariant(*color) : QVariant();
    }
    case Qt::FontRole:
        // Asked for every column, so the whole row is bold until the change is marked as seen.
        if (!entry.changeSeen && !entry.changes.isEmpty()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::UserRole:
        // The same for each column, so an entry can be identified from any cell, also through a
        // proxy.
        return entry.id;
    case SortRole:
        // ISO text puts the year first, so comparing strings follows time: "2024-05-09…" comes
        // before "2024-05-10…". An entry without a time gives an empty string and sorts before
        // them.
        if (index.column() == Checked)
            return entry.lastChecked.toString(Qt::ISODateWithMs);
        if (index.column() == ChangedAt)
            return entry.changedAt.toString(Qt::ISODateWithMs);
        // The other columns sort as they are shown, which for the name means its shortened form.
        return data(index, Qt::DisplayRole);
    default:
        return {};
    }
}

// The failure's technical words (which register, the status or the transport's text) stay here, a
// pointer's rest away, with what to do about it.
QString WatchListModel::toolTip(int row, int column) const
{
    const WatchEntry& entry = m_entries.at(row);
    // While the entry is being checked again the old failure is left out, in step with what text()
    // shows in this column.
    if (column == Checked && entry.lastFailed && !m_checking.contains(entry.id))
        return QStringLiteral("Проверка %1 не удалась: %2.\nВердикт и изменения — по последней проверке, на которую "
                              "реестры ответили. Проверьте этого контрагента ещё раз позже.")
            .arg(ShownTime::stamp(entry.lastChecked), entry.failure);
    // After a failed check the verdict shown is older than the last attempt, and the tooltip says
    // so.
    if (column == LastVerdict && entry.lastFailed && entry.knownVerdict)
        return QStringLiteral("%1 — по последней удавшейся проверке").arg(Verdicts::text(*entry.knownVerdict));
    return text(row, column);
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the model's column numbers, because the section is used as the index;
    // value() gives an empty string outside the list.
    static const QStringList headers = {
        QStringLiteral("УНП"),      QStringLiteral("Наименование"),   QStringLiteral("Вердикт"),
        QStringLiteral("Проверен"), QStringLiteral("Что изменилось"), QStringLiteral("Изменение от"),
        QStringLiteral("Заметка")};
    return headers.value(section);
}

Qt::ItemFlags WatchListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == Note)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool WatchListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Note || role != Qt::EditRole)
        return false;
    WatchEntry& entry = m_entries[index.row()];
    // Cleaned first, so that the test for problems and the comparison below see the text that
    // would be kept.
    const QString note = WatchNote::cleaned(value.toString());
    if (const QString problem = WatchNote::problem(note); !problem.isEmpty()) {
        emit noteRefused(problem);
        return false;
    }
    // An unchanged note emits nothing, so closing the editor without an edit causes no write.
    if (note == entry.note)
        return false;
    entry.note = note;
    // The entry already holds the new note when the signals go out, so a view that reads the cell
    // in response gets the new text.
    emit dataChanged(index, index);
    emit noteEdited(entry.id, note);
    return true;
}
