#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QStringList>

class ListChecker;
struct CheckRow;

// The rows of a list check as a table: number, place, short name, tax status and its date, register
// status and date, the register of barred suppliers, verdict. Texts are colored as the result list colors the same
// statuses.
class ListCheckModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Number,
        Place,
        ShortName,
        TaxStatus,
        TaxStatusChanged,
        RegisterStatus,
        RegisterDate,
        Procurement, // the copy of the register of barred suppliers
        VerdictColumn,
        ColumnCount
    };
    // What the filter matches: the key of the row's standing (VerdictPrecedence::key).
    static constexpr int FilterRole = Qt::UserRole + 1;
    // The text to sort by: the display text, a date of the tax register ("15.06.2024") year first.
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit ListCheckModel(const ListChecker& checker, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString text(const CheckRow& row, int column);
    // The filter's choices: its words and the pattern of FilterRole it keeps (empty for every row): every
    // row, every row but the plainly active ones, then each standing heaviest first, the words of the
    // counts, so that each count is the rows its choice shows.
    static QList<QPair<QString, QString>> filterChoices();
    // The columns' titles, short enough never to be cut, in the table and the export; their full words
    // for the headers' tooltips.
    static QStringList headers();
    static QStringList headerTips();

private:
    const ListChecker& m_checker;
};
