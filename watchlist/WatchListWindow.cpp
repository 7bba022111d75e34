/*
 * Puts a sortable table of watched entries above the history of the one selected, and keeps both
 * in step with a store that answers through signals. Button presses and edits go out to the watch
 * list; its signals come back to reload the whole model, change rows in place, fill the history or
 * report a failure. The table shows a sorting proxy, so entries are found by id, not by row
 * number. Button states and checking marks are worked out afresh from the store, the checker and
 * the selection, so the handlers need only ask for an update.
 */
#include "watchlist/WatchListWindow.h"

#include "platform/widgets/DetailsMessage.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/StopQuestion.h"
#include "registers/HtmlText.h"
#include "registers/TaxpayerNumber.h"
#include "storage/StoreLocations.h"
#include "storage/StoreTls.h"
#include "watchlist/PassProgressText.h"
#include "watchlist/WatchListModel.h"
#include "watchlist/WatchTableColumns.h"
#include "watchlist/WatchTimeline.h"
#include "watchstore/WatchList.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace
{
// `owner` is also the connection's context, so the handler is dropped when the window goes. The
// row already belongs to its bar, so addWidget moves the button from `owner` under that bar, which
// then owns it.
template <typename Handler>
QPushButton* addButton(QWidget* owner, QHBoxLayout* row, const QString& text, Handler handler)
{
    auto* button = new QPushButton(text, owner);
    QObject::connect(button, &QPushButton::clicked, owner, handler);
    row->addWidget(button);
    return button;
}
} // namespace

WatchListWindow::WatchListWindow(WatchList& watchList, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_watchList(watchList)
{
    setObjectName(QStringLiteral("WatchListWindow"));
    setWindowTitle(QStringLiteral("Мои контрагенты"));
    m_model = new WatchListModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortLocaleAware(true);
    // Sorting by the shown text would put 02.03 before 15.01, though March is the later; the sort
    // role gives the proxy stamps whose text order is their time order.
    m_proxy->setSortRole(WatchListModel::SortRole);
    // Needs the model and the proxy made above, and makes the labels and the progress bar that the
    // code below writes to, at once if a pass is already under way.
    buildLayout();

    connect(m_model, &WatchListModel::noteEdited, &m_watchList, &WatchList::setNote);
    // Told once the editor has closed, not from within its commit.
    connect(
        m_model, &WatchListModel::noteRefused, this, [this](const QString& message) { warn(message); },
        Qt::QueuedConnection);
    connect(&m_watchList, &WatchList::entriesChanged, this, &WatchListWindow::reload);
    connect(&m_watchList, &WatchList::entriesUpdated, this, &WatchListWindow::updateEntries);
    connect(&m_watchList, &WatchList::timelineRead, this, &WatchListWindow::timelineRead);
    connect(&m_watchList, &WatchList::added, this, &WatchListWindow::wasAdded);
    connect(&m_watchList, &WatchList::stateChanged, this, &WatchListWindow::showStoreState);
    // The exchange reads the flag and clears it in one step, so the place is announced for the
    // opening that follows the user's choice and not for later ones.
    connect(&m_watchList, &WatchList::opened, this, [this] {
        if (std::exchange(m_storeChosen, false))
            m_status->setText(
                QStringLiteral("Список хранится: %1").arg(StoreLocations::describe(m_watchList.location())));
    });
    connect(&m_watchList, &WatchList::failed, this, &WatchListWindow::storeFailed);
    connect(&m_watchList, &WatchList::noticed, this, &WatchListWindow::showNotice);
    // The pass in the background: how far it is, why it checks the whole list when it does, its end.
    connect(&m_watchList, &WatchList::passProgressChanged, this, [this](int done, int total, const QString& why) {
        m_status->setText(HtmlText::forLabel(PassProgressText::status(done, total, why)));
    });
    connect(&m_watchList, &WatchList::passFinished, this, [this](const PassResult& result) {
        m_status->setText(HtmlText::forLabel(PassProgressText::ended(result)));
    });
    // A pass may have begun before this window was made, and its earlier progress signals are not
    // repeated; its present state is read here so that the status does not wait for the next step.
    if (m_watchList.isPassing())
        m_status->setText(HtmlText::forLabel(
            PassProgressText::status(m_watchList.passDone(), m_watchList.passTotal(), m_watchList.passWhy())));
    WatchChecker& checker = m_watchList.checker();
    // Both ends of a check come through here: at the start the rows get their marks and Cancel is
    // enabled, at the end the marks are cleared and removal is possible again.
    connect(&checker, &WatchChecker::runningChanged, this, [this] {
        updateChecking();
        updateButtons();
    });
    connect(&checker, &WatchChecker::progressChanged, this, [this](int done, int total) {
        // A range of 0 to 0 would turn the bar into Qt's endless busy animation, so a total of 0
        // still gets a maximum of 1. With 3 done of 10 the bar stands at 3 and reads "3 из 10".
        m_progress->setRange(0, qMax(total, 1));
        m_progress->setValue(done);
        m_progress->setFormat(QStringLiteral("%1 из %2").arg(done).arg(total));
        updateChecking();
    });
}

void WatchListWindow::buildLayout()
{
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("WatchTable"));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    // The latest changes first; entries never changed after them, in the order they were added.
    m_table->sortByColumn(WatchListModel::ChangedAt, Qt::DescendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A verdict or a change wraps in its row; the whole text is in the cell's tooltip and the timeline.
    new WatchTableColumns(*m_table); // the table's own
    // Has to follow setModel, which gives the view a new selection model; a connection made to an
    // earlier one would not hear the table's selection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        showTimeline();
        updateButtons();
    });

    m_timeline = new QTextBrowser(this);
    m_timeline->setObjectName(QStringLiteral("WatchTimeline"));
    m_timeline->setPlaceholderText(QStringLiteral("Выберите контрагента, чтобы увидеть историю его проверок."));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_timeline);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    m_unavailablePage = new StoreUnavailablePage(this);
    connect(m_unavailablePage, &StoreUnavailablePage::retryAsked, &m_watchList, &WatchList::open);
    m_pages = new QStackedWidget(this);
    // The order is fixed: page 0 is the list and page 1 the reason it is not shown. showsList and
    // showStoreState go by these indexes.
    m_pages->addWidget(splitter);
    m_pages->addWidget(m_unavailablePage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCommands());
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildFooter());
    // Comes after both bars are built, since it writes to the buttons of the one and the count
    // label of the other.
    updateButtons();
}

QWidget* WatchListWindow::buildCommands()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto add = [this, row](const QString& text, auto handler) { return addButton(this, row, text, handler); };
    m_numberInput = new QLineEdit(this);
    m_numberInput->setObjectName(QStringLiteral("WatchNumberInput"));
    m_numberInput->setPlaceholderText(QStringLiteral("УНП"));
    m_numberInput->setMaximumWidth(130);
    m_numberInput->setClearButtonEnabled(true);
    row->addWidget(m_numberInput);
    auto* addTyped = add(QStringLiteral("Добавить"), [this] { addNumbers({m_numberInput->text().trimmed()}); });
    // Enter goes through the button's own click, so typing and pressing share one handler and its
    // trimming of the input.
    connect(m_numberInput, &QLineEdit::returnPressed, addTyped, &QPushButton::click);
    // The number is read when the button is pressed, not when it is made, so the latest
    // setShownNumber counts.
    m_addShown = add(QStringLiteral("Добавить из поиска"), [this] { addNumbers({m_shownNumber}); });
    add(QStringLiteral("Импорт списка…"), [this] { chooseImport(); });
    m_remove = add(QStringLiteral("Удалить"), [this] { removeChosen(); });
    row->addStretch(1);
    m_checkAll = add(QStringLiteral("Проверить все"), [this] { m_watchList.check(); });
    m_checkChosen = add(QStringLiteral("Проверить выбранные"), [this] { m_watchList.check(chosenIds()); });
    m_cancel = add(QStringLiteral("Отменить"), [this] { m_watchList.cancel(); });
    return bar;
}

QWidget* WatchListWindow::buildFooter()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(this);
    m_progress->setMaximumWidth(220);
    m_progress->setTextVisible(true);
    m_progress->setValue(0);
    row->addWidget(m_progress);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("WatchCount"));
    row->addWidget(m_count);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("WatchStatus"));
    // A saved file's notice links its folder.
    m_status->setOpenExternalLinks(true);
    // Replaces the label's default flags: links can be followed by mouse and keyboard, and the
    // text can be selected and copied.
    m_status->setTextInteractionFlags(Qt::TextBrowserInteraction);
    row->addWidget(m_status, 1);
    const auto add = [this, row](const QString& text, auto handler) { return addButton(this, row, text, handler); };
    add(QStringLiteral("Сохранить CSV…"), [this] { chooseExport(QStringLiteral("csv")); });
    add(QStringLiteral("Сохранить XLSX…"), [this] { chooseExport(QStringLiteral("xlsx")); });
    add(QStringLiteral("Хранилище…"), [this] { chooseStore(); });
    add(QStringLiteral("Уведомления…"), [this] { chooseMail(); });
    return bar;
}

void WatchListWindow::fitScreen()
{
    // The parent's screen is preferred, so with several monitors the window is fitted to the one
    // the main window is on; without a parent it is the primary one. With no screen at all the
    // size is left alone.
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    ScreenFit::fit(*this, QSize(1100, 760), std::nullopt, screen->availableGeometry());
}

void WatchListWindow::closeEvent(QCloseEvent* event)
{
    // With no check running the window closes without a question. Otherwise a refusal ignores the
    // event, which keeps the window open and the check going; only consent reaches the cancel
    // below.
    if (!m_watchList.checker().isRunning()) {
        event->accept();
        return;
    }
    if (!StopQuestion::askToStop(this, QStringLiteral("Проверка контрагентов ещё идёт. Остановить её и закрыть окно?"),
                                 QStringLiteral("Уже проверенные контрагенты останутся сохранены."))) {
        event->ignore();
        return;
    }
    m_watchList.cancel();
    event->accept();
}

void WatchListWindow::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget does not close on Esc as a dialog does. Going through close() brings
    // closeEvent in, so a running check is asked about here too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WatchListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown many times; it is fitted on the first showing only, so a size the user
    // has set since is kept.
    if (!m_fitted) {
        m_fitted = true;
        fitScreen();
    }
    m_watchList.open();
    showStoreState();
    reload();
    showNotice();
}

bool WatchListWindow::showsList() const
{
    return m_pages->currentIndex() == 0;
}

// A file opens at once; a shared database may take its connect time-out, and is told meanwhile.
void WatchListWindow::showStoreState()
{
    const StoreLocation& location = m_watchList.location();
    // An empty reason means the list page. That covers an open store and also a file still being
    // opened; a shared database being connected to, or a store neither open nor opening, gives a
    // reason. Without a failure text the reason is simply that the list has not been opened yet.
    QString reason;
    if (m_watchList.isOpening() && location.kind == StoreLocation::Kind::Postgres)
        reason = QStringLiteral("идёт подключение к %1…").arg(StoreLocations::describe(location));
    else if (!m_watchList.isOpen() && !m_watchList.isOpening())
        reason =
            m_watchList.openFailure().isEmpty() ? QStringLiteral("список ещё не открыт") : m_watchList.openFailure();
    if (reason.isEmpty()) {
        m_pages->setCurrentIndex(0);
    } else {
        m_unavailablePage->tell(reason, !m_watchList.isOpening());
        m_pages->setCurrentIndex(1);
    }
    updateButtons();
}

void WatchListWindow::showNotice()
{
    // A hidden window returns before taking the notice, which leaves it for showEvent to ask for
    // again.
    if (!isVisible())
        return;
    const QString notice = m_watchList.takeNotice();
    if (!notice.isEmpty())
        warn(notice);
}

void WatchListWindow::setShownNumber(const QString& number)
{
    m_shownNumber = number;
    updateButtons();
}

void WatchListWindow::reload()
{
    // The ids are taken before the entries are replaced, as row numbers may mean other entries
    // afterwards. With 4 and 9 chosen and 9 gone from the new list, only the row of 4 is selected
    // again.
    const QList<qint64> chosen = chosenIds();
    m_model->setEntries(m_watchList.entries());
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (chosen.contains(index.data(Qt::UserRole).toLongLong()))
            m_table->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Called even if no row was selected again: the selection signal may not have come, yet the
    // marks, the history and the count must fit the new entries.
    updateChecking();
    showTimeline();
    updateButtons();
}

// A check stored, a note or a look: the rows change in place, and the timeline if it is the chosen one's.
void WatchListWindow::updateEntries(const QList<WatchEntry>& entries)
{
    const QList<qint64> chosen = chosenIds();
    bool chosenChecked = false;
    for (const WatchEntry& entry : entries) {
        if (chosen.size() == 1 && chosen.first() == entry.id) {
            // Must look at the model before updateEntry overwrites the row, or the two check times
            // would always be equal. A note or a seen mark leaves the time as it was, so the
            // history is not read again for those, nor in answer to the seen mark that
            // showTimeline itself sends.
            const auto shown = std::find_if(m_model->entries().cbegin(), m_model->entries().cend(),
                                            [&](const WatchEntry& row) { return row.id == entry.id; });
            chosenChecked = shown != m_model->entries().cend() && shown->lastChecked != entry.lastChecked;
        }
        m_model->updateEntry(entry);
    }
    updateChecking();
    if (chosenChecked)
        showTimeline();
}

void WatchListWindow::updateChecking()
{
    // Built anew each time, so entries already done drop out, and with no check running the empty
    // set clears the marks from every row.
    QSet<qint64> checking;
    const WatchChecker& checker = m_watchList.checker();
    if (checker.isRunning()) {
        for (const WatchEntry& entry : m_model->entries()) {
            if (checker.isChecking(entry.id))
                checking.insert(entry.id);
        }
    }
    m_model->setChecking(checking);
}

QList<qint64> WatchListWindow::chosenIds() const
{
    QList<qint64> ids;
    // These are the proxy's indexes, but the id is passed through from the source model, so it is
    // right under any sorting. The order of the ids is not promised to be that of the rows on
    // screen.
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        ids.append(index.data(Qt::UserRole).toLongLong());
    return ids;
}

// The chosen entry's checks; showing them counts its change as seen.
void WatchListWindow::showTimeline()
{
    const QList<qint64> ids = chosenIds();
    // With none or several chosen there is no single history to show, so the pane is emptied and
    // its placeholder returns. Nothing is marked as seen then.
    if (ids.size() != 1) {
        m_timeline->clear();
        return;
    }
    const auto found = std::find_if(m_model->entries().cbegin(), m_model->entries().cend(),
                                    [&](const WatchEntry& entry) { return entry.id == ids.first(); });
    if (found == m_model->entries().cend())
        return;
    // Only asks for the records; timelineRead puts them in the pane when they arrive.
    m_watchList.readTimeline(found->id);
    if (!found->changeSeen && !found->changes.isEmpty()) {
        // Told to the store to be kept and to the model so that the bold goes at once. Entries
        // without a change, or already seen, cause no such call.
        m_watchList.markSeen(ids);
        m_model->markSeen(ids.first());
    }
}

void WatchListWindow::timelineRead(qint64 id, const QList<CheckRecord>& records)
{
    // The selection may have moved on while the records were read. If the user picks 4 and then 9,
    // the answer for 4 finds 9 chosen and is dropped; it is dropped as well when several rows are
    // chosen.
    if (chosenIds() != QList<qint64>{id})
        return;
    const auto found = std::find_if(m_model->entries().cbegin(), m_model->entries().cend(),
                                    [&](const WatchEntry& entry) { return entry.id == id; });
    if (found != m_model->entries().cend())
        m_timeline->setHtml(WatchTimeline::html(*found, records));
}

void WatchListWindow::updateButtons()
{
    const bool running = m_watchList.checker().isRunning();
    const bool open = m_watchList.isOpen();
    const bool chosen = !chosenIds().isEmpty();
    m_addShown->setEnabled(open && !m_shownNumber.isEmpty());
    m_addShown->setToolTip(m_shownNumber.isEmpty() ? QStringLiteral("Поиск по УНП не показывает сведений")
                                                   : QStringLiteral("Добавить %1").arg(m_shownNumber));
    // Removal needs an open store, a chosen row and no running check. The two check buttons do not
    // depend on a running check, and Cancel depends on nothing else.
    m_remove->setEnabled(open && chosen && !running);
    m_checkAll->setEnabled(open && m_model->rowCount() > 0);
    m_checkChosen->setEnabled(open && chosen);
    m_cancel->setEnabled(running);
    // Plain text over the network is said where the list is counted, as long as it lasts.
    const QString plain =
        StoreTls::unencrypted(m_watchList.location()) ? QStringLiteral(" · без шифрования") : QString();
    // The count is of the model's rows, not of those chosen: 12 entries over a plain connection
    // read "Контрагентов: 12 · без шифрования."
    m_count->setText(open ? QStringLiteral("Контрагентов: %1%2.").arg(m_model->rowCount()).arg(plain)
                     : m_watchList.isOpening() ? QStringLiteral("Список открывается…")
                                               : QStringLiteral("Список не открыт."));
    m_count->setToolTip(QStringLiteral("Хранится: %1").arg(StoreLocations::describe(m_watchList.location())));
}

void WatchListWindow::warn(const QString& text, const QString& details)
{
    DetailsMessage::warn(this, windowTitle(), text, details);
}

// The store says "Не удалось <что>: <слова базы>"; the first part is the user's, the rest the details.
void WatchListWindow::storeFailed(const QString& message)
{
    // The chosen place did not open or the store failed since, so a later opening must not
    // announce it as the user's new choice.
    m_storeChosen = false;
    // Splits at the first colon followed by a space, so a colon inside a path or a port does not
    // count. "Не удалось сохранить: disk full" gives "Не удалось сохранить." to the user. Without
    // such a colon, or with one at the very start, the whole message is used.
    const qsizetype colon = message.indexOf(QStringLiteral(": "));
    QString what = colon > 0 ? message.left(colon) : message;
    if (!what.endsWith(QLatin1Char('.')))
        what += QLatin1Char('.');
    const bool shared = m_watchList.location().kind == StoreLocation::Kind::Postgres;
    const QString next = shared ? QStringLiteral("Проверьте сеть и доступ к общей базе (спросите того, кто её "
                                                 "настраивал), затем повторите. Другое место — кнопка «Хранилище…».")
                                : QStringLiteral("Проверьте, что файл списка доступен и на диске есть место, затем "
                                                 "повторите. Другое место — кнопка «Хранилище…».");
    // Both arguments go in with one call, so a "%2" within the database's words is left as text
    // and not filled in. The details repeat the whole message, including the part cut off above.
    warn(QStringLiteral("%1\n%2").arg(what, next),
         QStringLiteral("%1\nХранилище: %2").arg(message, StoreLocations::describe(m_watchList.location())));
}
