// The watch list window's commands on whole entries and files: add, import, remove, export, the choice
// of where the list is kept and where its digest is mailed.
#include "lists/ListExport.h"
#include "lists/ListFileRead.h"
#include "platform/widgets/FileChoice.h"
#include "registers/TaxpayerNumber.h"
#include "registers/Verdict.h"
#include "storage/StoreLocations.h"
#include "watchlist/MailSettingsDialog.h"
#include "watchlist/StoreSettingsDialog.h"
#include "watchlist/WatchListModel.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/WatchList.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <stdexcept>
#include <utility>

// Sorts the entries by their check digit. If there are wrong ones and no valid one, they are
// refused here and the input field keeps its text, so that it can be corrected; otherwise both
// kinds go to the store in one call.
void WatchListWindow::addNumbers(const QStringList& numbers)
{
    QStringList valid;
    QStringList wrong;
    bool allNineDigits = true;
    for (const QString& number : numbers) {
        QString digits = number;
        // Numbers may come in groups: nine digits written as 3 + 3 + 3 with two spaces are 11
        // characters and become 9.
        digits.remove(QLatin1Char(' '));
        (TaxpayerNumber::hasValidCheckDigit(digits) ? valid : wrong).append(digits);
        // This only chooses the wording of the refusal: a single entry of another length is enough
        // for the message that explains what a number looks like.
        allNineDigits = allNineDigits && digits.size() == 9;
    }
    if (!wrong.isEmpty() && valid.isEmpty()) {
        // The notes belong to the file just refused; kept, they would be appended to the status of
        // a later addition.
        m_readNotes.clear();
        // Nine digits with a wrong check digit are told in the words every window uses.
        warn(QStringLiteral("«%1» — %2.")
                 .arg(wrong.join(QStringLiteral("», «")),
                      allNineDigits ? Verdicts::text(Verdict::InvalidNumber)
                                    : QStringLiteral("не УНП: нужно девять цифр с верной контрольной")));
        return;
    }
    // The store tells how many were new (wasAdded); the wrong ones come back with that answer.
    m_watchList.add(valid + wrong);
}

void WatchListWindow::wasAdded(int added, const QStringList& skipped)
{
    m_numberInput->clear();
    // With 2 added and 1 skipped the status reads "Добавлено контрагентов: 2. Не УНП, пропущены:
    // …", followed by the notes of the file, if it left any.
    QString text = added == 0 ? QStringLiteral("Эти контрагенты уже в списке.")
                              : QStringLiteral("Добавлено контрагентов: %1.").arg(added);
    if (!skipped.isEmpty())
        text += QStringLiteral(" Не УНП, пропущены: %1.").arg(skipped.join(QStringLiteral(", ")));
    // The exchange empties m_readNotes while reading it, so that the notes are shown once.
    if (!m_readNotes.isEmpty())
        text += QLatin1Char(' ') + std::exchange(m_readNotes, QString());
    m_status->setText(text);
}

void WatchListWindow::importFile(const QString& path)
{
    // Escaped because a label can take its text for markup, and a file name may contain such
    // characters.
    m_status->setText(QStringLiteral("Читается файл «%1»…").arg(QFileInfo(path).fileName().toHtmlEscaped()));
    ListFileRead::start(path, this, [this](const ListContents& contents, const QString& error) {
        // Cleared before the error is looked at, so the words about reading do not stay after a
        // failed read.
        m_status->clear();
        if (!error.isEmpty()) {
            warn(error);
            return;
        }
        QStringList numbers;
        for (const ListEntry& entry : contents.entries)
            numbers.append(entry.number);
        // Set before addNumbers(), which either drops the notes with a refusal or leaves them for
        // wasAdded().
        m_readNotes = contents.notes.join(QLatin1Char(' '));
        addNumbers(numbers);
    });
}

void WatchListWindow::chooseImport()
{
    const QString path = FileChoice::openFile(this, QStringLiteral("Импорт списка"), ListReader::openDialogFilter());
    if (!path.isEmpty())
        importFile(path);
}

void WatchListWindow::removeChosen()
{
    // The ids are taken before the question. Its event loop lets the table change meanwhile, but
    // the removal still concerns exactly the entries that were counted in it.
    const QList<qint64> ids = chosenIds();
    if (ids.isEmpty())
        return;
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("Удалить из списка контрагентов: %1? История их проверок будет удалена.").arg(ids.size()));
    if (answer == QMessageBox::Yes)
        m_watchList.remove(ids);
}

void WatchListWindow::chooseExport(const QString& suffix)
{
    const QString name = FileChoice::suggestedName({QStringLiteral("Мои контрагенты")}, QDate::currentDate(), suffix);
    const QString path =
        FileChoice::saveFile(this, QStringLiteral("Сохранить список"), name, ListExport::saveDialogFilter(suffix));
    // An empty path means that the user gave up the choice. The suffix is settled after the
    // dialog, since the name may have been typed by hand.
    if (!path.isEmpty())
        exportTo(ListExport::withSuffix(path, suffix));
}

// What the table shows, in its order, with the last verdicts and changes.
void WatchListWindow::exportTo(const QString& path)
{
    ListExport::Table table;
    table.title = QStringLiteral("Мои контрагенты");
    table.checkedAt = QDateTime::currentDateTime();
    for (int column = 0; column < WatchListModel::ColumnCount; ++column)
        table.headers.append(m_model->headerData(column, Qt::Horizontal).toString());
    table.kinds = {ListExport::ColumnKind::Number};
    // The rows follow the proxy, but the cells come from text() and not from data(), so the file
    // gets the full name where the table shows the shortened one.
    table.rows = ListExport::shownRows(*m_proxy, WatchListModel::ColumnCount,
                                       [this](int source, int column) { return m_model->text(source, column); });
    // A failed save arrives as an exception. The user is told what to try, and the technical text
    // goes along as the second argument of warn().
    try {
        ListExport::save(path, table);
        m_status->setText(FileChoice::savedNotice(path));
        m_status->setToolTip(QDir::toNativeSeparators(path));
    } catch (const std::exception& error) {
        warn(QStringLiteral("Список не сохранён. Проверьте, что файл не открыт в другой программе и в папку можно "
                            "записывать, и сохраните ещё раз."),
             QString::fromUtf8(error.what()));
    }
}

void WatchListWindow::chooseStore()
{
    // exec() returns only when the dialog is finished, so a local object is enough and its
    // location() can still be read afterwards.
    StoreSettingsDialog dialog(m_watchList.location(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Once open, the store saves the place and keeps the password; the window says so (opened).
    m_storeChosen = true;
    m_watchList.reopen(dialog.location());
}

void WatchListWindow::chooseMail()
{
    // open() returns at once, so the dialog has to outlive this method; WA_DeleteOnClose frees it
    // when closed instead of leaving it to the window's destruction.
    auto* dialog = new MailSettingsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
