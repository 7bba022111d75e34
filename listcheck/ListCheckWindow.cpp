/*
 * Builds the window that checks a pasted, typed, dropped or opened list and shows the result as a
 * table. Text goes through checkText() and files through checkFile() and fileRead(); both end in
 * startCheck(), which hands the entries to the checker. The model reads the checker's rows, and a
 * proxy between model and table filters and sorts them, so a row index from the table must be
 * mapped to the source before it is used on the checker's rows. While a check runs, a timer polls
 * the rows for the progress bar and the counts.
 */
#include "listcheck/ListCheckWindow.h"

#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckExport.h"
#include "listcheck/ListCheckModel.h"
#include "listcheck/ListSummary.h"
#include "lists/ListFileRead.h"
#include "platform/widgets/DetailsMessage.h"
#include "platform/widgets/FileChoice.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const QString Title = QStringLiteral("Проверка списка");

// The widest verdict, so that the verdict column shows every one whole.
int verdictWidth(const QFontMetrics& metrics)
{
    // The heading is measured too, so the column never gets narrower than its own title. The loop
    // relies on the verdicts having consecutive values with Pending first and Undetermined last;
    // one added outside that range would not be measured.
    int widest = metrics.horizontalAdvance(QStringLiteral("Вывод"));
    for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value)
        widest = std::max(widest, metrics.horizontalAdvance(Verdicts::text(static_cast<Verdict>(value))));
    return widest + 16;
}

// Columns as wide as what they usually hold, in the font's own measure, so that they fit at any scale;
// longer statuses are elided, their whole text in the tooltip.
void setColumnWidths(QTableView& table)
{
    // Each sample stands for the longest usual text of its column, plus 16 pixels for the cell's
    // margins. The widths are set once, so a later change of font does not move them.
    const QFontMetrics metrics = table.fontMetrics();
    const auto width = [&metrics](const QString& sample) { return metrics.horizontalAdvance(sample) + 16; };
    const int status = width(QStringLiteral("Действующий"));
    const int date = width(QStringLiteral("00.00.0000"));
    table.setColumnWidth(ListCheckModel::Number, width(QStringLiteral("000000000")));
    table.setColumnWidth(ListCheckModel::Place, width(QStringLiteral("строка 000")));
    table.setColumnWidth(ListCheckModel::TaxStatus, status);
    table.setColumnWidth(ListCheckModel::TaxStatusChanged, date);
    table.setColumnWidth(ListCheckModel::RegisterStatus, status);
    table.setColumnWidth(ListCheckModel::RegisterDate, width(QStringLiteral("искл. 00.00.0000")));
    table.setColumnWidth(ListCheckModel::Procurement, width(QStringLiteral("в реестре с 00.00.0000")));
    table.setColumnWidth(ListCheckModel::VerdictColumn, verdictWidth(metrics));
    // The name takes what is left.
    table.horizontalHeader()->setSectionResizeMode(ListCheckModel::ShortName, QHeaderView::Stretch);
}

// A hidden, wrapping label for remarks about a list. It shows plain text, so that a piece of the
// user's list such as "<b>" appears as typed and is not taken for markup. The object name lets the
// label be found from outside.
QLabel* noteLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}
} // namespace

// The order matters: the model keeps a reference to the checker, the proxy needs the model, and
// buildLayout() hands both the proxy and the checker to the table and its actions.
// updateProgress() and updateButtons() use the widgets, so they come after the layout.
ListCheckWindow::ListCheckWindow(const Settings& settings, QWidget* parent, std::shared_ptr<RegisterService> registers,
                                 BarredCopy* barredCopy)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ListCheckWindow"));
    setWindowTitle(Title);
    setAcceptDrops(true);
    m_checker = new ListChecker(settings, this, std::move(registers), barredCopy);
    m_model = new ListCheckModel(*m_checker, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // The filter matches the key of a row's standing, not the words shown, and asks for it in the
    // verdict column alone. Sorting likewise uses a role of its own, in which tax register dates
    // start with the year and so sort rightly as text.
    m_proxy->setFilterRole(ListCheckModel::FilterRole);
    m_proxy->setFilterKeyColumn(ListCheckModel::VerdictColumn);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setSortRole(ListCheckModel::SortRole);
    buildLayout();
    fitToScreen();

    // The counts are read at most ten times a second, not once per answer.
    auto* refresh = new QTimer(this);
    refresh->setInterval(100);
    connect(refresh, &QTimer::timeout, this, &ListCheckWindow::updateProgress);
    connect(m_checker, &ListChecker::rowsReset, this, &ListCheckWindow::updateProgress);
    // The copy of the register of barred suppliers may come after the run.
    connect(m_checker, &ListChecker::barredReady, this, &ListCheckWindow::updateProgress);
    // The timer ticks only during a run. The last answers may come after its last tick, so the
    // counts are read once more when the run ends, and the buttons follow the new state.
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
    // What the box holds is told as it is typed, once the typing pauses.
    m_found = noteLabel(QStringLiteral("ListFoundNotes"), this);
    layout->addWidget(m_found);
    m_preview = new QTimer(this);
    // Each change of the text starts the timer anew, so the preview runs once, 300 ms after the
    // last change, and not for every key. qOverload<> picks the start() without an argument, since
    // QTimer has another that takes an interval.
    m_preview->setSingleShot(true);
    m_preview->setInterval(300);
    connect(m_preview, &QTimer::timeout, this, &ListCheckWindow::previewInput);
    connect(m_input, &QPlainTextEdit::textChanged, m_preview, qOverload<>(&QTimer::start));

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
    m_readNotes = noteLabel(QStringLiteral("ListReadNotes"), this);
    layout->addWidget(m_readNotes);

    auto* status = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    // Shows the value and the maximum, for instance "40 из 200".
    m_progress->setFormat(QStringLiteral("%v из %m"));
    status->addWidget(m_progress, 1);
    status->addWidget(new QLabel(QStringLiteral("Показать:"), this));
    m_filter = new QComboBox(this);
    for (const auto& choice : ListCheckModel::filterChoices())
        m_filter->addItem(choice.first, choice.second);
    // Connected only after the choices are in: adding the first item changes the current index and
    // would call applyFilter() while the table is not yet built.
    connect(m_filter, &QComboBox::currentIndexChanged, this, &ListCheckWindow::applyFilter);
    status->addWidget(m_filter);
    layout->addLayout(status);
    // The counts have a line of their own, so that they never widen the window.
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("ListCounts"));
    m_counts->setWordWrap(true);
    m_counts->setToolTip(ListSummary::countsTip());
    layout->addWidget(m_counts);

    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    // Turning sorting on sorts at once by the header's current section, so the reset to column -1
    // has to follow it; the other way round the list would not start in its own order.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(-1, Qt::AscendingOrder); // the list's own order until a header is clicked
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(false);
    setColumnWidths(*m_table);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The row clicked is a row of the sorted and filtered view. With a filter on, the view's
        // row 0 may be the checker's row 7, so the index is mapped back before the number is read.
        const QModelIndex source = m_proxy->mapToSource(index);
        if (source.isValid())
            emit numberOpened(m_checker->rows()[source.row()].number);
    });
    // Made after the table, since it takes the table, the proxy and the checker by reference. Its
    // requests are passed on as the window's own signals.
    m_rowReports = new RowReportActions(*m_table, *m_proxy, *m_checker);
    connect(m_rowReports, &RowReportActions::reportRequested, this, &ListCheckWindow::reportRequested);
    connect(m_rowReports, &RowReportActions::dossierRequested, this, &ListCheckWindow::dossierRequested);
    connect(m_rowReports, &RowReportActions::watchRequested, this, &ListCheckWindow::watchRequested);
    auto* details = new QAction(QStringLiteral("Подробности…"), m_table);
    details->setObjectName(QStringLiteral("RowDetails"));
    connect(details, &QAction::triggered, this, &ListCheckWindow::showRowDetails);
    m_table->addAction(details);
    layout->addWidget(m_table, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ListStatusLine"));
    // Rich text, because the notice of a saved file holds a link, which the label opens itself.
    // Plain text put here must therefore be escaped first, as checkFile() does with the file name.
    m_status->setTextFormat(Qt::RichText);
    m_status->setOpenExternalLinks(true);
    layout->addWidget(m_status);

    // Ctrl+V outside the text box checks the clipboard at once.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // The shortcut holds for the whole window, so a paste meant for the text box is handed on to
    // it and only fills the box, without starting a check.
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, [this] {
        if (m_input->hasFocus())
            m_input->paste();
        else
            pasteFromClipboard();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Goes through close() and so through closeEvent(), which asks first if a check is running.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// At most nine tenths of the screen's free area, so that it fits a small screen at a larger scale too.
void ListCheckWindow::fitToScreen()
{
    // Width and height are limited separately. With 1280 x 680 free, nine tenths are 1152 x 612,
    // and the window takes that; with 1920 x 1040 free the limit is 1728 x 936 and the window
    // stays 1200 x 660. Without a screen the wished size is kept.
    QSize size(1200, 660);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        size = size.boundedTo(QSize(free.width() * 9 / 10, free.height() * 9 / 10));
    }
    resize(size);
}

void ListCheckWindow::warn(const QString& text, const QString& details)
{
    DetailsMessage::warn(this, Title, text, details);
}

// Both refusals, blank text and text without a nine-digit number, return before the checker is
// touched, so the earlier results stay in the table. The second one also names what was passed
// over, if anything.
bool ListCheckWindow::checkText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        warn(QStringLiteral("Список пуст: вставьте или введите номера УНП."));
        return false;
    }
    const ListContents contents = ListReader::fromText(text);
    if (contents.entries.isEmpty()) {
        QString message = QStringLiteral("В тексте нет ни одного девятизначного номера.");
        if (!contents.passedOver.isEmpty())
            message += QStringLiteral(" Пропущено: ") + ListReader::passedOverText(contents.passedOver) + u'.';
        warn(message);
        return false;
    }
    showReadNotes(contents);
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
    // Only a text that gave numbers replaces what is in the box. Setting it starts the preview
    // timer through textChanged, so the timer is stopped after that and not before.
    if (checkText(text)) {
        m_input->setPlainText(text);
        m_preview->stop(); // the box's text was just read
    }
}

void ListCheckWindow::previewInput()
{
    // Reads the text as checkText() does, but starts nothing and warns of nothing: blank text just
    // hides the note, since the user may still be typing.
    const QString text = m_input->toPlainText();
    if (text.trimmed().isEmpty()) {
        m_found->hide();
        return;
    }
    const ListContents contents = ListReader::fromText(text);
    m_found->setText(ListSummary::found(contents));
    m_found->setToolTip(ListSummary::passedOverList(contents));
    m_found->show();
}

void ListCheckWindow::showReadNotes(const ListContents& contents)
{
    // The line of read notes is hidden when this list has none, so that notes of an earlier file
    // do not remain. The line of found numbers is always renewed and then speaks of this list,
    // even if it came from a file and the box holds other text.
    m_readNotes->setText(contents.notes.join(QLatin1Char(' ')));
    m_readNotes->setVisible(!contents.notes.isEmpty());
    m_found->setText(ListSummary::found(contents));
    m_found->setToolTip(ListSummary::passedOverList(contents));
    m_found->show();
}

void ListCheckWindow::startCheck(const QList<ListEntry>& entries)
{
    // Clears a notice of a saved file, which belonged to the earlier results. The entries must be
    // set before the start.
    m_status->clear();
    m_checker->setEntries(entries);
    m_checker->start();
}

void ListCheckWindow::applyFilter()
{
    // The choice's data is a pattern for FilterRole; an empty pattern matches every row.
    m_proxy->setFilterRegularExpression(QRegularExpression(m_filter->currentData().toString()));
}

void ListCheckWindow::updateProgress()
{
    int done = 0;
    // A row counts as done once its verdict is no longer pending, errors included. This walks the
    // whole list, which is why it runs on a timer and not for every answer.
    for (const CheckRow& row : m_checker->rows())
        done += row.verdict != Verdict::Pending;
    const int total = int(m_checker->rows().size());
    // The maximum is at least 1, because a range of 0 to 0 turns the bar into a busy indicator. An
    // empty list thus shows 0 of 1.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(done);
    m_counts->setText(ListSummary::counts(m_checker->rows()));
}

void ListCheckWindow::updateButtons()
{
    const bool running = m_checker->isRunning();
    // Only the reading of a file disables the check button; a running check does not. Retry and
    // export depend only on the run, not on whether there are rows, so exportTo() deals with an
    // empty list itself.
    m_check->setEnabled(!m_reading);
    m_cancel->setEnabled(running);
    m_retry->setEnabled(!running);
    m_exportCsv->setEnabled(!running);
    m_exportXlsx->setEnabled(!running);
}

void ListCheckWindow::checkFile(const QString& path)
{
    // A file of up to 50 MB is read on a worker thread, so the window keeps answering meanwhile.
    m_reading = true;
    updateButtons();
    // The status line is rich text, so a name such as "a<b>.txt" is escaped to be shown as it is.
    m_status->setText(QStringLiteral("Читается файл «%1»…").arg(QFileInfo(path).fileName().toHtmlEscaped()));
    ListFileRead::start(path, this,
                        [this](const ListContents& contents, const QString& error) { fileRead(contents, error); });
}

void ListCheckWindow::fileRead(const ListContents& contents, const QString& error)
{
    // The reading state is cleared before the warning, so the check button is already usable when
    // the message appears. On an error the earlier list and its results stay.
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
    // The suggested name bears the day of the check, not of the saving; today's date stands in
    // when there has been no check. The day is taken in local time: a check at 22:30 UTC belongs
    // to the next day at UTC+3.
    const QDate day =
        (m_checker->checkedAt().isValid() ? m_checker->checkedAt() : QDateTime::currentDateTime()).toLocalTime().date();
    const QString name = FileChoice::suggestedName({QStringLiteral("Проверка списка")}, day, suffix);
    const QString path =
        FileChoice::saveFile(this, QStringLiteral("Сохранить результат"), name, ListExport::saveDialogFilter(suffix));
    if (!path.isEmpty())
        exportTo(ListExport::withSuffix(path, suffix));
}

void ListCheckWindow::exportTo(const QString& path)
{
    if (m_checker->rows().empty()) {
        warn(QStringLiteral("Нечего сохранять: список ещё не проверялся. Вставьте или откройте список и "
                            "нажмите «Проверить»."));
        return;
    }
    const QDateTime checkedAt =
        m_checker->checkedAt().isValid() ? m_checker->checkedAt() : QDateTime::currentDateTime();
    // The choice's words go into the export only if it really filters. The choice that keeps every
    // row has an empty pattern and is passed as an empty string.
    const QString filter = m_filter->currentData().toString().isEmpty() ? QString() : m_filter->currentText();
    const ListExport::Table table = ListCheckExport::table(m_checker->rows(), *m_proxy, checkedAt, filter);
    // A failed save arrives as an exception. An older notice of a saved file is cleared, so that
    // it does not seem to be about this one, and the exception's own text goes into the message's
    // details.
    try {
        ListExport::save(path, table);
    } catch (const std::exception& error) {
        m_status->clear();
        warn(QStringLiteral("Не удалось сохранить файл «%1». Выберите другую папку или закройте файл, если он "
                            "открыт в другой программе, и сохраните снова.")
                 .arg(QFileInfo(path).fileName()),
             QString::fromUtf8(error.what()));
        return;
    }
    m_status->setText(FileChoice::savedNotice(path));
}
