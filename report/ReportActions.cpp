/*
 * Runs the save, print and copy commands on the record that a lookup shows, and builds the button
 * and menu that offer them. A command reads the record from the lookup when it runs and does
 * nothing if that record is not valid. Saving and printing pass LookupReport::make a callback,
 * which completes the report with the dossier and the checker's name and hands it to
 * ReportDocument. Copying needs no page texts, so it builds its text from the record at once.
 */
#include "report/ReportActions.h"

#include "platform/widgets/ErrorDisplay.h"
#include "platform/widgets/FileChoice.h"
#include "registers/DossierSigns.h"
#include "report/LookupReport.h"
#include "report/ReportDocument.h"
#include "report/ShownLookup.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <stdexcept>

namespace
{
// The suggested path is in FileChoice's start folder, where its dialog opens too.
QString askForFileName(QWidget* parent, const QString& suggestedPath)
{
    return FileChoice::saveFile(parent, QStringLiteral("Сохранить справку"), QFileInfo(suggestedPath).fileName(),
                                QStringLiteral("Документ PDF (*.pdf)"));
}
} // namespace

// The lookup is the parent and deletes this object, while the menu and the button belong to
// buttonParent. The commands use both m_lookup and m_button, so both must be alive while one runs.
ReportActions::ReportActions(ShownLookup& lookup, QWidget* buttonParent)
    : QObject(&lookup)
    , m_lookup(lookup)
    , m_chooseFileName(askForFileName)
{
    m_menu = new QMenu(buttonParent);
    m_pdf = m_menu->addAction(QStringLiteral("Справка (PDF)"));
    m_print = m_menu->addAction(QStringLiteral("Печать"));
    m_copy = m_menu->addAction(QStringLiteral("Копировать сведения"));
    m_pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    m_button = new QToolButton(buttonParent);
    m_button->setObjectName(QStringLiteral("ReportButton"));
    m_button->setText(QStringLiteral("Справка ▾"));
    // The arrow is in the text; the style's own indicator would sit in the corner below it.
    m_button->setStyleSheet(QStringLiteral("QToolButton { padding: 0 10px; } "
                                           "QToolButton::menu-indicator { image: none; width: 0; }"));
    m_button->setToolTip(
        QStringLiteral("Справка о проверке контрагента: сохранить в PDF (Ctrl+S), напечатать (Ctrl+P), скопировать"));
    m_button->setMenu(m_menu);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setAutoRaise(true);
    m_button->setFixedHeight(44);

    // An exception must not leave a slot into Qt's event loop, so each menu command runs inside
    // runGuarded.
    const auto guarded = [this](void (ReportActions::*command)()) {
        return [this, command] { ErrorDisplay::runGuarded(m_button, [this, command] { (this->*command)(); }); };
    };
    connect(m_pdf, &QAction::triggered, this, guarded(&ReportActions::savePdf));
    connect(m_print, &QAction::triggered, this, guarded(&ReportActions::print));
    connect(m_copy, &QAction::triggered, this, guarded(&ReportActions::copyFields));

    // The signal's argument becomes the enabled state. Until it first comes there is no record to
    // report on, hence the call with false below.
    connect(&m_lookup, &ShownLookup::recordShown, this, &ReportActions::setEnabled);
    setEnabled(false);
}

QWidget* ReportActions::window() const
{
    return m_button->window();
}

// Disabling the button alone would leave the actions working through their shortcuts and wherever
// else the window has put them.
void ReportActions::setEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
    for (QAction* action : {m_pdf, m_print, m_copy})
        action->setEnabled(enabled);
}

void ReportActions::setDossierSource(DossierSource source, const DossierThresholds& thresholds)
{
    m_dossierSource = std::move(source);
    m_thresholds = thresholds;
}

// Works on its own copy, since the callbacks get the report as const. It runs when the report is
// ready, so the dossier is the one the source gives then, not at the click. The signs come after
// the dossier because they are judged from it; without a dossier they stay as they came.
CheckReport ReportActions::completed(CheckReport report) const
{
    report.checkedBy = m_checkedBy;
    if (!m_dossierSource)
        return report;
    report.dossier = m_dossierSource(report.number);
    if (report.dossier)
        report.signs = DossierSigns::of(*report.dossier, report.madeAt.date(), m_thresholds);
    return report;
}

// The date in the name is the day the lookup was answered, not the day of saving.
QString ReportActions::suggestedPath() const
{
    const LookupRecord record = m_lookup.record();
    return QDir(FileChoice::startFolder())
        .filePath(CheckReports::suggestedFileName(record.number, record.answeredAt.date()));
}

void ReportActions::savePdf()
{
    if (!m_lookup.record().isValid())
        return;
    const QString path = m_chooseFileName(window(), suggestedPath());
    if (path.isEmpty())
        return;
    // The callback outlives this call, so it holds the path by value. It runs later from the event
    // loop, outside the guard around the click, and therefore needs a guard of its own.
    LookupReport::make(m_lookup, [this, path](const CheckReport& report) {
        ErrorDisplay::runGuarded(m_button, [&] {
            ReportDocument::savePdf(completed(report), path);
            // Reached only when the file has been saved: a save that throws neither changes the
            // remembered folder nor emits reportSaved.
            FileChoice::rememberFolderOf(path);
            FileChoice::confirmSaved(window(), path);
            emit reportSaved(path);
        });
    });
}

void ReportActions::print()
{
    if (!m_lookup.record().isValid())
        return;
    LookupReport::make(m_lookup, [this](const CheckReport& report) {
        ErrorDisplay::runGuarded(m_button, [&] { ReportDocument::printWithDialog(completed(report), window()); });
    });
}

void ReportActions::copyFields()
{
    const LookupRecord record = m_lookup.record();
    if (!record.isValid())
        return;
    const CheckReport report = CheckReports::forNumber(record.number, record.values, {}, {}, record.answeredAt);
    QGuiApplication::clipboard()->setText(CheckReports::fieldLines(report.fields));
}

void ReportActions::reportWhenPagesEnded(Kind kind)
{
    // How long a report asked for along with its lookup waits for the pages before it is made with what
    // there is.
    constexpr std::chrono::seconds pageWait(15);
    // A copy to compare with later. The number alone would not do: if the same number is looked up
    // at 10:00:00 and again at 10:00:05, only answeredAt tells the two apart, and the first
    // request is dropped.
    const LookupRecord shown = m_lookup.record();
    if (!shown.isValid())
        return;
    // Becomes null if this object is deleted during the wait, so the callback tests it before
    // touching any member.
    QPointer<ReportActions> self(this);
    LookupReport::whenPagesEnded(m_lookup, pageWait, [self, shown, kind] {
        // Another lookup started meanwhile: the report asked for is no longer what the page shows.
        if (!self)
            return;
        const LookupRecord now = self->m_lookup.record();
        if (now.answeredAt != shown.answeredAt || now.number != shown.number)
            return;
        ErrorDisplay::runGuarded(self->m_button, [self, kind] {
            if (kind == Kind::SavePdf)
                self->savePdf();
            else
                self->print();
        });
    });
}
