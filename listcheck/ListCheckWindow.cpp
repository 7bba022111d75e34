#include "listcheck/ListCheckWindow.h"

#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckModel.h"
#include "lists/ListExport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
const QString Title = QStringLiteral("Проверка списка");

// The filter's choices: all rows, then each verdict.
const QList<QPair<QString, int>>& filterChoices()
{
    static const QList<QPair<QString, int>> choices = {
        {QStringLiteral("все"), -1},
        {QStringLiteral("действует"), int(Verdict::Active)},
        {QStringLiteral("ликвидация / реорганизация / банкротство"), int(Verdict::Winding)},
        {QStringLiteral("исключён / ликвидирован"), int(Verdict::Closed)},
        {QStringLiteral("не найден"), int(Verdict::NotFound)},
        {QStringLiteral("нет в ЕГР"), int(Verdict::NotInStateRegister)},
        {QStringLiteral("нет в реестре МНС"), int(Verdict::NotInTaxRegister)},
        {QStringLiteral("статус не определён"), int(Verdict::Undetermined)},
        {QStringLiteral("неверный УНП"), int(Verdict::InvalidNumber)},
        {QStringLiteral("ошибка"), int(Verdict::Error)},
        {QStringLiteral("не проверен"), int(Verdict::NotChecked)},
    };
    return choices;
}
} // namespace

ListCheckWindow::ListCheckWindow(const Settings& settings, QWidget* parent, std::shared_ptr<RegisterService> registers)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ListCheckWindow"));
    setWindowTitle(Title);
    setAcceptDrops(true);
    resize(1060, 640);
    m_checker = new ListChecker(settings, this, std::move(registers));
    m_model = new ListCheckModel(*m_checker, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterRole(ListCheckModel::VerdictRole);
    m_proxy->setFilterKeyColumn(ListCheckModel::VerdictColumn);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setSortRole(ListCheckModel::SortRole);
    buildLayout();

    // The counts are read at most ten times a second, not once per answer.
    auto* refresh = new QTimer(this);
    refresh->setInterval(100);
    connect(refresh, &QTimer::timeout, this, &ListCheckWindow::updateProgress);
    connect(m_checker, &ListChecker::rowsReset, this, &ListCheckWindow::updateProgress);
    connect(m_checker, &ListChecker::runningChanged, this, [this, refresh](bool running) {
        if (running)
            refresh->start();
        else
            refresh->stop();
        updateProgress();
        updateButtons();
    });
    updateProgress();
    updateButtons();
}

ListCheckWindow::~ListCheckWindow() = default;

void ListCheckWindow::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Вставьте список (Ctrl+V), перетащите сюда файл (.txt, .csv, .xlsx, "
                                           ".ods) или откройте его: каждый девятизначный номер будет проверен по "
                                           "реестру плательщиков МНС и по ЕГР."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(QStringLiteral("ListInput"));
    m_input->setPlaceholderText(QStringLiteral("Номера УНП: по одному в строке или как угодно в тексте"));
    m_input->setMaximumHeight(110);
    // Files dropped on the box go to the window, which reads them.
    m_input->setAcceptDrops(false);
    layout->addWidget(m_input);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    m_check = addButton(QStringLiteral("Проверить"), [this] { checkText(m_input->toPlainText()); });
    addButton(QStringLiteral("Открыть файл…"), [this] { chooseFile(); });
    m_cancel = addButton(QStringLiteral("Отменить"), [this] { m_checker->cancel(); });
    m_retry = addButton(QStringLiteral("Повторить ошибки"), [this] { m_checker->retryFailed(); });
    buttons->addStretch(1);
    m_exportCsv = addButton(QStringLiteral("Сохранить CSV…"), [this] { chooseExport(QStringLiteral("csv")); });
    m_exportXlsx = addButton(QStringLiteral("Сохранить XLSX…"), [this] { chooseExport(QStringLiteral("xlsx")); });
    layout->addLayout(buttons);
    m_readNotes = new QLabel(this);
    m_readNotes->setObjectName(QStringLiteral("ListReadNotes"));
    m_readNotes->setWordWrap(true);
    m_readNotes->setTextFormat(Qt::PlainText);
    m_readNotes->hide();
    layout->addWidget(m_readNotes);

    auto* status = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setFormat(QStringLiteral("%v из %m"));
    status->addWidget(m_progress, 1);
    m_counts = new QLabel(this);
    status->addWidget(m_counts);
    status->addWidget(new QLabel(QStringLiteral("Показать:"), this));
    m_filter = new QComboBox(this);
    for (const auto& choice : filterChoices())
        m_filter->addItem(choice.first, choice.second);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &ListCheckWindow::applyFilter);
    status->addWidget(m_filter);
    layout->addLayout(status);

    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(-1, Qt::AscendingOrder); // the list's own order until a header is clicked
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {80, 100, 160, 140, 110, 150, 80};
    for (int column = 0; column < int(std::size(widths)); ++column)
        m_table->setColumnWidth(column, widths[column]);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (source.isValid())
            emit numberOpened(m_checker->rows()[source.row()].number);
    });
    m_rowReports = new RowReportActions(*m_table, *m_proxy, *m_checker);
    connect(m_rowReports, &RowReportActions::reportRequested, this, &ListCheckWindow::reportRequested);
    connect(m_rowReports, &RowReportActions::dossierRequested, this, &ListCheckWindow::dossierRequested);
    connect(m_rowReports, &RowReportActions::watchRequested, this, &ListCheckWindow::watchRequested);
    layout->addWidget(m_table, 1);

    // Ctrl+V outside the text box checks the clipboard at once.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, [this] {
        if (m_input->hasFocus())
            m_input->paste();
        else
            pasteFromClipboard();
    });
}

void ListCheckWindow::warn(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, Title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool ListCheckWindow::checkText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        warn(QStringLiteral("Список пуст: вставьте или введите номера УНП."));
        return false;
    }
    const ListContents contents = ListReader::fromText(text);
    if (contents.entries.isEmpty()) {
        warn(QStringLiteral("В тексте нет ни одного девятизначного номера."));
        return false;
    }
    showReadNotes(contents.notes);
    startCheck(contents.entries);
    return true;
}

void ListCheckWindow::pasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        warn(QStringLiteral("В буфере обмена нет текста для проверки."));
        return;
    }
    if (checkText(text))
        m_input->setPlainText(text);
}

void ListCheckWindow::checkFile(const QString& path)
{
    // A file of up to 50 MB is read on a worker thread, so the window keeps answering meanwhile.
    m_reading = true;
    updateButtons();
    m_counts->setText(QStringLiteral("читается файл «%1»…").arg(QFileInfo(path).fileName()));
    QPointer<ListCheckWindow> window(this);
    QThreadPool::globalInstance()->start([window, path] {
        auto contents = std::make_shared<ListContents>();
        QString error;
        try {
            *contents = ListReader::fromPath(path);
        } catch (const ListReadError& failure) {
            error = QString::fromUtf8(failure.what());
        } catch (const std::exception& failure) {
            error = QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                        .arg(QFileInfo(path).fileName(), QString::fromUtf8(failure.what()));
        }
        // The window is looked at on its own thread only.
        QMetaObject::invokeMethod(
            qApp,
            [window, contents, error] {
                if (window)
                    window->fileRead(*contents, error);
            },
            Qt::QueuedConnection);
    });
}

void ListCheckWindow::fileRead(const ListContents& contents, const QString& error)
{
    m_reading = false;
    updateProgress();
    updateButtons();
    if (!error.isEmpty()) {
        warn(error);
        return;
    }
    showReadNotes(contents.notes);
    startCheck(contents.entries);
}

void ListCheckWindow::showReadNotes(const QStringList& notes)
{
    m_readNotes->setText(notes.join(QLatin1Char(' ')));
    m_readNotes->setVisible(!notes.isEmpty());
}

void ListCheckWindow::startCheck(const QList<ListEntry>& entries)
{
    m_checker->setEntries(entries);
    m_checker->start();
}

void ListCheckWindow::chooseFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Открыть список"), QString(), ListReader::openDialogFilter());
    if (!path.isEmpty())
        checkFile(path);
}

void ListCheckWindow::chooseExport(const QString& suffix)
{
    const QString name = QStringLiteral("проверка-%1.%2")
                             .arg(m_checker->checkedAt().toString(QStringLiteral("yyyy-MM-dd-HHmm")), suffix);
    const QString filter = ListExport::saveDialogFilter(suffix);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить результат"), name, filter);
    if (!path.isEmpty())
        exportTo(ListExport::withSuffix(path, suffix));
}

void ListCheckWindow::exportTo(const QString& path)
{
    if (m_checker->rows().empty()) {
        warn(QStringLiteral("Нечего сохранять: список ещё не проверялся."));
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
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const int source = m_proxy->mapToSource(m_proxy->index(row, 0)).row();
        QStringList texts;
        for (int column = 0; column < ListCheckModel::ColumnCount; ++column)
            texts << ListCheckModel::text(m_checker->rows()[source], column);
        table.rows.append(texts);
    }
    try {
        if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
            ListExport::toXlsx(path, table);
        else
            ListExport::toCsv(path, table);
    } catch (const std::exception& error) {
        warn(QString::fromUtf8(error.what()));
    }
}

void ListCheckWindow::applyFilter()
{
    const int verdict = m_filter->currentData().toInt();
    if (verdict < 0)
        m_proxy->setFilterRegularExpression(QRegularExpression());
    else
        m_proxy->setFilterRegularExpression(QRegularExpression(QStringLiteral("^%1$").arg(verdict)));
}

void ListCheckWindow::updateProgress()
{
    int done = 0;
    int active = 0;
    int flagged = 0;
    int errors = 0;
    for (const CheckRow& row : m_checker->rows()) {
        if (row.verdict == Verdict::Pending)
            continue;
        ++done;
        if (row.verdict == Verdict::Active)
            ++active;
        else if (row.verdict == Verdict::Error)
            ++errors;
        else if (Verdicts::isFlagged(row.verdict))
            ++flagged;
    }
    const int total = int(m_checker->rows().size());
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(done);
    m_counts->setText(QStringLiteral("проверено %1 из %2 · действует %3 · с замечаниями %4 · ошибок %5")
                          .arg(done)
                          .arg(total)
                          .arg(active)
                          .arg(flagged)
                          .arg(errors));
}

void ListCheckWindow::updateButtons()
{
    const bool running = m_checker->isRunning();
    m_check->setEnabled(!m_reading);
    m_cancel->setEnabled(running);
    m_retry->setEnabled(!running);
    m_exportCsv->setEnabled(!running);
    m_exportXlsx->setEnabled(!running);
}

void ListCheckWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void ListCheckWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    event->acceptProposedAction();
    // The box is shown after the drop has ended, never inside it.
    if (data->hasUrls() && !data->urls().isEmpty()) {
        const QUrl url = data->urls().first();
        if (!url.isLocalFile()) {
            QTimer::singleShot(0, this,
                               [this] { warn(QStringLiteral("Можно перетащить только файл с этого компьютера.")); });
            return;
        }
        const QString path = url.toLocalFile();
        QTimer::singleShot(0, this, [this, path] { checkFile(path); });
        return;
    }
    const QString text = data->text();
    QTimer::singleShot(0, this, [this, text] {
        if (checkText(text))
            m_input->setPlainText(text);
    });
}
