#pragma once

#include <QAbstractTableModel>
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
    // The verdict as a number (Verdict), for the filter.
    static constexpr int VerdictRole = Qt::UserRole + 1;
    // The text to sort by: the display text, a date of the tax register ("15.06.2024") year first.
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit ListCheckModel(const ListChecker& checker, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString text(const CheckRow& row, int column);
    static QStringList headers();

private:
    const ListChecker& m_checker;
};
