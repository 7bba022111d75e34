/*
 * Carries lists into the list check window from files and its results back out. Opening goes from
 * chooseFile to checkFile, which starts the reading and returns at once; fileRead is called when
 * it ends and starts the check. Saving goes from chooseExport, which settles the path, to
 * exportTo, which collects the rows the table shows and writes them.
 */
#include "listcheck/ListCheckWindow.h"

#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckModel.h"
#include "lists/ListExport.h"
#include "lists/ListFileRead.h"
#include "platform/widgets/FileChoice.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSortFilterProxyModel>

void ListCheckWindow::checkFile(const QString& path)
{
    // A file of up to 50 MB is read on a worker thread, so the window keeps answering meanwhile.
    m_reading = true;
    updateButtons();
    // The name is escaped because a label may take text with tags in it for markup, and a file
    // name can hold & or <.
    m_status->setText(QStringLiteral("Читается файл «%1»…").arg(QFileInfo(path).fileName().toHtmlEscaped()));
    ListFileRead::start(path, this,
                        [this](const ListContents& contents, const QString& error) { fileRead(contents, error); });
}

// Ends a read whether it succeeded or not: the reading state is undone first, so an error leaves
// the window ready for another file. A non-empty error means the contents are not used and no
// check starts.
void ListCheckWindow::fileRead(const ListContents& contents, const QString& error)
{
    m_reading = false;
    m_status->clear();
    updateProgress();
    updateButtons();
    if (!error.isEmpty()) {
        warn(error);
        return;
    }
    showReadNotes(contents);
    startCheck(contents.entries);
}

void ListCheckWindow::chooseFile()
{
    const QString path = FileChoice::openFile(this, QStringLiteral("Открыть список"), ListReader::openDialogFilter());
    if (!path.isEmpty())
        checkFile(path);
}

void ListCheckWindow::chooseExport(const QString& suffix)
{
    // The suggested name bears the day of the check, or today if there is none. The time is made
    // local before its date is taken: at UTC+3, 22:30 UTC already belongs to the next day.
    const QDate day =
        (m_checker->checkedAt().isValid() ? m_checker->checkedAt() : QDateTime::currentDateTime()).toLocalTime().date();
    const QString name = FileChoice::suggestedName({QStringLiteral("Проверка списка")}, day, suffix);
    const QString path =
        FileChoice::saveFile(this, QStringLiteral("Сохранить результат"), name, ListExport::saveDialogFilter(suffix));
    // The suffix is settled again here, since the user can type a name without one. An empty path
    // means the dialog was cancelled.
    if (!path.isEmpty())
        exportTo(ListExport::withSuffix(path, suffix));
}

void ListCheckWindow::exportTo(const QString& path)
{
    // This asks about the checked rows, not the shown ones, so a filter that hides every row does
    // not lead to this warning.
    if (m_checker->rows().empty()) {
        warn(QStringLiteral("Нечего сохранять: список ещё не проверялся. Вставьте или откройте список и "
                            "нажмите «Проверить»."));
        return;
    }
    // What the table shows, in its order.
    ListExport::Table table;
    table.checkedAt = m_checker->checkedAt().isValid() ? m_checker->checkedAt() : QDateTime::currentDateTime();
    table.headers = ListCheckModel::headers();
    table.kinds = {ListExport::ColumnKind::Number};
    table.kinds.resize(ListCheckModel::ColumnCount, ListExport::ColumnKind::Text);
    table.kinds[ListCheckModel::TaxStatusChanged] = ListExport::ColumnKind::Date;
    table.kinds[ListCheckModel::RegisterDate] = ListExport::ColumnKind::Date;
    if (m_filter->currentData().toInt() >= 0)
        table.filter = m_filter->currentText();
    table.rows = ListExport::shownRows(*m_proxy, ListCheckModel::ColumnCount, [this](int source, int column) {
        return ListCheckModel::text(m_checker->rows()[source], column);
    });
    try {
        ListExport::save(path, table);
    } catch (const std::exception& error) {
        // Clears an earlier notice of a saved file, which would otherwise stand beside the
        // warning. The return below keeps the new notice for a save that succeeded.
        m_status->clear();
        warn(QStringLiteral("Не удалось сохранить файл «%1». Выберите другую папку или закройте файл, если он "
                            "открыт в другой программе, и сохраните снова.")
                 .arg(QFileInfo(path).fileName()),
             QString::fromUtf8(error.what()));
        return;
    }
    m_status->setText(FileChoice::savedNotice(path));
}
