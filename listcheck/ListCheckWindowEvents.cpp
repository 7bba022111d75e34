/*
 * Handles closing, drag and drop, and the details of a chosen row. Dropped content ends in
 * checkFile() or checkText(), the same paths as an opened file or pasted text. The row details are
 * put together from what the checker already holds, without asking the registers again.
 */
#include "listcheck/ListCheckWindow.h"

#include "listcheck/ListChecker.h"
#include "platform/widgets/DetailsMessage.h"
#include "platform/widgets/StopQuestion.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>

void ListCheckWindow::closeEvent(QCloseEvent* event)
{
    if (!m_checker->isRunning()) {
        event->accept();
        return;
    }
    // Refusing the close event keeps the window open, and the check goes on untouched.
    if (!StopQuestion::askToStop(this, QStringLiteral("Проверка списка ещё идёт. Остановить её и закрыть окно?"))) {
        event->ignore();
        return;
    }
    m_checker->cancel();
    event->accept();
}

void ListCheckWindow::stopAndClose()
{
    m_checker->cancel();
    // Hidden rather than closed: hide() sends no close event, so no question can come up.
    hide();
}

void ListCheckWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Without accepting here, Qt would not deliver the drop.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void ListCheckWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    event->acceptProposedAction();
    // The box is shown after the drop has ended, never inside it.
    if (data->hasUrls() && !data->urls().isEmpty()) {
        // Files come before text, as a drag may carry both. Only the first of several is read.
        const QUrl url = data->urls().first();
        if (!url.isLocalFile()) {
            QTimer::singleShot(0, this, [this] {
                warn(QStringLiteral("Можно перетащить только файл с этого компьютера: сохраните его в папку и "
                                    "перетащите оттуда."));
            });
            return;
        }
        // The path, like the text below, is copied into the call, because the event's data is gone
        // by the time it runs.
        const QString path = url.toLocalFile();
        QTimer::singleShot(0, this, [this, path] { checkFile(path); });
        return;
    }
    const QString text = data->text();
    QTimer::singleShot(0, this, [this, text] {
        if (checkText(text)) {
            m_input->setPlainText(text);
            m_preview->stop();
        }
    });
}

// The chosen row in plain words, with what the registers answered one click further.
void ListCheckWindow::showRowDetails()
{
    // Without a current row the mapped index is invalid and nothing is shown.
    const QModelIndex source = m_proxy->mapToSource(m_table->currentIndex());
    if (!source.isValid())
        return;
    const CheckRow& row = m_checker->rows()[source.row()];
    QString text = QStringLiteral("УНП %1 (%2): %3.").arg(row.number, row.place, row.verdictText());
    QStringList details;
    if (row.verdict == Verdict::Error) {
        text += QStringLiteral(" Реестр не ответил; нажмите «Повторить ошибки» позже. Если не выйдет, проверьте "
                               "подключение к интернету.");
        details << row.failure();
    } else if (row.verdict == Verdict::InvalidNumber) {
        text += QStringLiteral(" Номер не отправлялся в реестры: сверьте его с договором или счётом.");
    }
    // Only a register that answered without an error gets a line. If one failed and the other
    // answered, the details hold both the failure and the answer.
    if (row.taxDone && row.taxError.isEmpty())
        details << QStringLiteral("МНС: %1").arg(row.tax.found ? row.tax.statusText : QStringLiteral("нет записи"));
    if (row.registerDone && row.registerError.isEmpty())
        details << QStringLiteral("ЕГР: %1").arg(
            row.stateRegister.found
                ? QStringLiteral("%1 (код %2)").arg(row.stateRegister.statusText, row.stateRegister.statusCode)
                : QStringLiteral("нет записи"));
    DetailsMessage::inform(this, windowTitle(), text, details.join(QLatin1Char('\n')));
}
