/*
 * Presents the rows of a ListChecker to Qt's views as a read-only table. It keeps no copy: data()
 * reads the checker's current row each time, and the checker's signals are passed on as model
 * resets and changes. One function, text(), words every cell, and tooltips, sort keys and exported
 * files build on it. Filtering works on a key of the row's standing rather than on shown words,
 * with the patterns from filterChoices() written to match that key.
 */
#include "listcheck/ListCheckModel.h"

#include "listcheck/ListChecker.h"
#include "registers/DossierTexts.h"
#include "registers/MinskDay.h"
#include "registers/Palette.h"
#include "registers/RegisterStates.h"

#include <QColor>

#include <optional>

namespace
{
// The register status colored as the result list colors it: the text "Действующий" green, then the
// color of the code's state, where it has one.
std::optional<quint32> registerColor(const RegisterInfo& info)
{
    std::optional<quint32> color;
    if (info.statusText == u"Действующий")
        color = StatusColors::Green;
    // The code outranks the text: even "Действующий" loses its green when the code's state has a
    // color of its own.
    if (const auto stateColor = RegisterStates::colorOf(RegisterStates::categoryOf(info.statusCode)))
        color = stateColor;
    return color;
}

// The register gives one day of a partner still in it, its registration, and of one excluded, its
// exclusion: the cell says which ("рег. 01.04.2015", "искл. 12.03.2024"), its tooltip in whole words.
QString registerDayOf(const RegisterInfo& info, bool whole)
{
    // The exclusion is asked for first, so a partner with both days shows the exclusion. With
    // neither, the cell stays empty.
    if (!info.to.isEmpty())
        return (whole ? QStringLiteral("Дата исключения из ЕГР: ") : QStringLiteral("искл. "))
               + MinskDay::text(info.to);
    if (!info.from.isEmpty())
        return (whole ? QStringLiteral("Дата регистрации в ЕГР: ") : QStringLiteral("рег. "))
               + MinskDay::text(info.from);
    return QString();
}

// What the verdict cell tells on hovering: the reason of a failure, or the verdict itself.
QString verdictTip(const CheckRow& row)
{
    if (row.verdict == Verdict::Error)
        return Verdicts::failureDetails(row.failure());
    if (row.verdict == Verdict::InvalidNumber)
        return row.verdictText()
               + QStringLiteral(": номер не отправлялся в реестры; сверьте его с договором или "
                                "счётом.");
    return row.verdictText();
}

// "в реестре с 12.03.2026", "был в реестре с … по …", "нет в реестре"; empty until the copy is at hand.
QString procurementOf(const CheckRow& row)
{
    // The order matters: an empty list of rows means "not in the register" only once the lookup
    // was made and a copy was there to look in.
    if (!row.procurementLooked)
        return QString();
    if (row.procurementUnchecked)
        return QStringLiteral("не проверено: копия реестра не получена");
    if (row.barredRows.isEmpty())
        return QStringLiteral("нет в реестре");
    return DossierTexts::barredPeriod(row.barredRows.first());
}

// Opens with the cell's own text, then adds one line for each field of the first barred row, the
// one the cell speaks of. Before the lookup the result is an empty string.
QString procurementTip(const CheckRow& row)
{
    QStringList lines = {procurementOf(row)};
    if (!row.barredRows.isEmpty()) {
        for (const DossierField& field : DossierTexts::barredFields(row.barredRows.first()))
            lines << field.caption + QStringLiteral(": ") + field.value;
    }
    return lines.join(QLatin1Char('\n'));
}

// The tax register's short name comes first, then the state register's short name, then its full
// name. The name can therefore change while a row's answers are still arriving, and is empty if
// neither register gave one.
QString shortNameOf(const CheckRow& row)
{
    if (!row.tax.shortName.isEmpty())
        return row.tax.shortName;
    if (!row.stateRegister.shortName.isEmpty())
        return row.stateRegister.shortName;
    return row.stateRegister.name;
}
} // namespace

// The checker is held by reference, so it must outlive the model.
ListCheckModel::ListCheckModel(const ListChecker& checker, QObject* parent)
    : QAbstractTableModel(parent)
    , m_checker(checker)
{
    // The rows belong to the checker, so the model has nothing of its own to refill; the reset
    // makes views and proxies drop their indexes and read again.
    connect(&checker, &ListChecker::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The whole row is announced, because one answer can change the name, the status, the dates
    // and the verdict together.
    connect(&checker, &ListChecker::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
}

int ListCheckModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows beneath its cells, so any valid parent gives 0.
    return parent.isValid() ? 0 : int(m_checker.rows().size());
}

int ListCheckModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList ListCheckModel::headers()
{
    // The order must follow the column enum, with one title for each column: headerData() and
    // CheckTableColumns pick titles by column number.
    return {QStringLiteral("УНП"),      QStringLiteral("Где"),        QStringLiteral("Наименование"),
            QStringLiteral("МНС"),      QStringLiteral("Дата МНС"),   QStringLiteral("ЕГР"),
            QStringLiteral("Дата ЕГР"), QStringLiteral("Госзакупки"), QStringLiteral("Вывод")};
}

QStringList ListCheckModel::headerTips()
{
    // Same order and count as headers(), for the same reason.
    return {QStringLiteral("УНП"),
            QStringLiteral("Где номер стоял в списке: строка или ячейка"),
            QStringLiteral("Краткое наименование"),
            QStringLiteral("Состояние в реестре плательщиков МНС"),
            QStringLiteral("Дата изменения состояния в реестре МНС"),
            QStringLiteral("Статус в ЕГР"),
            QStringLiteral("Дата статуса в ЕГР"),
            QStringLiteral("Реестр поставщиков, временно не допускаемых к госзакупкам"),
            QStringLiteral("Вывод по обоим реестрам и реестру поставщиков")};
}

// The wording used on screen, in sorting and in exported files, so a change here shows in all
// three. The SortRole branch of data() relies on the form of the two date columns.
QString ListCheckModel::text(const CheckRow& row, int column)
{
    switch (column) {
    case Number:
        return row.number;
    case Place:
        return row.place;
    case ShortName:
        return shortNameOf(row);
    case TaxStatus:
        return row.tax.statusText;
    case TaxStatusChanged:
        return row.tax.statusChanged;
    case RegisterStatus:
        return row.stateRegister.statusText;
    case RegisterDate:
        // The register's stamp as the day in Minsk it stands for, written as the tax register writes its dates.
        return registerDayOf(row.stateRegister, false);
    case Procurement:
        return procurementOf(row);
    case VerdictColumn:
        return row.verdictText();
    }
    return QString();
}

QList<QPair<QString, QString>> ListCheckModel::filterChoices()
{
    // Each choice is a caption and a regular expression for the FilterRole key. An empty pattern
    // matches every row; the second uses a negative lookahead to match every key except exactly
    // that of Active.
    QList<QPair<QString, QString>> choices = {
        {QStringLiteral("все"), QString()},
        {QStringLiteral("все с замечаниями"),
         QStringLiteral("^(?!%1$)").arg(VerdictPrecedence::key(VerdictPrecedence::Standing::Active))},
    };
    // Both anchors are needed, or a key contained in another would match that one's rows too. The
    // keys go in unescaped, so they must hold no characters special to regular expressions.
    for (VerdictPrecedence::Standing standing : VerdictPrecedence::order())
        choices.append(
            {VerdictPrecedence::text(standing), QStringLiteral("^%1$").arg(VerdictPrecedence::key(standing))});
    return choices;
}

QVariant ListCheckModel::data(const QModelIndex& index, int role) const
{
    // A row number past the end of the checker's list gets an empty answer instead of reading
    // outside the vector.
    if (!index.isValid() || index.row() >= int(m_checker.rows().size()))
        return QVariant();
    const CheckRow& row = m_checker.rows()[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::ToolTipRole:
        if (index.column() == Procurement)
            return procurementTip(row);
        // The cell shortens the kind of day to "рег." or "искл."; the tooltip spells it out.
        if (index.column() == RegisterDate)
            return registerDayOf(row.stateRegister, true);
        return index.column() == VerdictColumn ? verdictTip(row) : text(row, index.column());
    case FilterRole:
        return VerdictPrecedence::key(row.standing());
    case SortRole: {
        QString shown = text(row, index.column());
        // Drops the word before the date, so registrations and exclusions sort together by day. An
        // empty cell has no space: indexOf gives -1, and mid(0) leaves it as it is.
        if (index.column() == RegisterDate)
            shown = shown.mid(shown.indexOf(QLatin1Char(' ')) + 1);
        const bool dateColumn = index.column() == TaxStatusChanged || index.column() == RegisterDate;
        // Puts the year first so that comparing text compares days: "12.03.2024" becomes "2024" +
        // ".03." + "12", that is "2024.03.12". Text not shaped like a date is left alone.
        if (dateColumn && shown.size() == 10 && shown[2] == u'.' && shown[5] == u'.')
            return shown.mid(6) + shown.mid(2, 4) + shown.left(2);
        return shown;
    }
    case Qt::ForegroundRole: {
        // Barring is tested before the verdict's own color, so a barred supplier shows Stop even
        // where the registers found nothing wrong. A pending row keeps the pending color until its
        // verdict is known.
        std::optional<quint32> color;
        if (index.column() == Procurement && row.isBarred())
            color = Palette::Stop;
        else if (index.column() == VerdictColumn && row.isBarred() && row.verdict != Verdict::Pending)
            color = Palette::Stop;
        else if (index.column() == VerdictColumn)
            color = Verdicts::color(row.verdict);
        else if (index.column() == RegisterStatus)
            color = registerColor(row.stateRegister);
        else if (index.column() == TaxStatus)
            color = TaxpayerStatus::colorOf(TaxpayerStatus::of(row.tax));
        // An invalid QVariant leaves the view to its ordinary text color.
        return color ? QVariant(QColor::fromRgba(*color)) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant ListCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check protects at(), which must not be given an index outside the list. What is
    // not answered here, such as the row numbers of the vertical header, goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return headers().at(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 && section < ColumnCount)
        return headerTips().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
