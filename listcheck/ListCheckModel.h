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
    // What the filter matches: the verdict as a number (Verdict), and " barred" after it for a supplier
    // barred from public procurement.
    static constexpr int FilterRole = Qt::UserRole + 1;
    // The text to sort by: the display text, a date of the tax register ("15.06.2024") year first.
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit ListCheckModel(const ListChecker& checker, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString text(const CheckRow& row, int column);
    // The filter's choices: its words and the pattern of FilterRole it keeps (empty for every row). A
    // barred supplier has a choice of its own and is no longer among "действует"; the other verdicts keep
    // theirs, barred or not, as the verdict column says both.
    static QList<QPair<QString, QString>> filterChoices();
    static QStringList headers();

private:
    const ListChecker& m_checker;
};
