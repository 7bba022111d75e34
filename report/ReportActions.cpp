#include "report/ReportActions.h"

#include "platform/widgets/ValueLabel.h"

#include "app/ErrorDisplay.h"
#include "app/TabbedTemplate.h"
#include "report/ReportDocument.h"
#include "report/ReportFolder.h"
#include "report/WindowReport.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QToolButton>

#include <stdexcept>

namespace
{
QString askForFileName(QWidget* parent, const QString& suggestedPath)
{
    QFileDialog dialog(parent, QStringLiteral("Сохранить справку"), suggestedPath,
                       QStringLiteral("Документ PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

void TTabbedForm::buildReport()
{
    m_reportActions = new ReportActions(*this);
    ReportButton = m_reportActions->button();
    headerActions()->addWidget(ReportButton);
}

ReportActions::ReportActions(TTabbedForm& window)
    : QObject(&window)
    , m_window(window)
    , m_chooseFileName(askForFileName)
{
    m_menu = new QMenu(&window);
    m_pdf = m_menu->addAction(QStringLiteral("Справка (PDF)"));
    m_print = m_menu->addAction(QStringLiteral("Печать"));
    m_copy = m_menu->addAction(QStringLiteral("Копировать сведения"));

    m_button = new QToolButton(window.HeaderToolBar);
    m_button->setObjectName(QStringLiteral("ReportButton"));
    m_button->setText(QStringLiteral("Справка ▾"));
    // The arrow is in the text; the style's own indicator would sit in the corner below it.
    m_button->setStyleSheet(QStringLiteral("QToolButton { padding: 0 10px; } "
                                           "QToolButton::menu-indicator { image: none; width: 0; }"));
    m_button->setToolTip(QStringLiteral("Справка о проверке контрагента: сохранить в PDF, напечатать, скопировать"));
    m_button->setMenu(m_menu);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setAutoRaise(true);
    m_button->setFixedHeight(44);

    const auto guarded = [this](void (ReportActions::*command)()) {
        return [this, command] { ErrorDisplay::runGuarded(&m_window, [this, command] { (this->*command)(); }); };
    };
    connect(m_pdf, &QAction::triggered, this, guarded(&ReportActions::savePdf));
    connect(m_print, &QAction::triggered, this, guarded(&ReportActions::print));
    connect(m_copy, &QAction::triggered, this, guarded(&ReportActions::copyFields));

    watchForMenu(window.Taxpanel);
    for (ValueLabel* value : {window.VUNP, window.VNAIMK, window.VNAIMP, window.VPADRES, window.DREG, window.NMNS,
                              window.VMNS, window.VKODS, window.DLIKV, window.VLIKV})
        watchForMenu(value);

    connect(&window, &TTabbedForm::recordShown, this, &ReportActions::setEnabled);
    setEnabled(false);
}

void ReportActions::setEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
    for (QAction* action : {m_pdf, m_print, m_copy})
        action->setEnabled(enabled);
}

void ReportActions::watchForMenu(QWidget* widget)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, widget](const QPoint& position) { showRecordMenu(widget, position); });
}

void ReportActions::showRecordMenu(QWidget* widget, const QPoint& position)
{
    QMenu menu(widget);
    // A value label's own commands stay in the menu that replaces its own.
    if (auto* label = qobject_cast<ValueLabel*>(widget)) {
        label->addCopyActions(menu);
        menu.addSeparator();
    }
    menu.addAction(m_copy);
    menu.exec(widget->mapToGlobal(position));
}

QString ReportActions::suggestedPath() const
{
    const LookupAnswer& answer = m_window.lookupAnswer();
    const QDir documents(ReportFolder::suggested());
    return documents.filePath(CheckReports::suggestedFileName(answer.number, answer.answeredAt.date()));
}

void ReportActions::savePdf()
{
    if (!m_window.lookupAnswer().isValid())
        return;
    const QString path = m_chooseFileName(&m_window, suggestedPath());
    if (path.isEmpty())
        return;
    WindowReport::make(m_window, [this, path](const CheckReport& report) {
        ErrorDisplay::runGuarded(&m_window, [&] {
            ReportDocument::savePdf(report, path);
            emit reportSaved(path);
        });
    });
}

void ReportActions::print()
{
    if (!m_window.lookupAnswer().isValid())
        return;
    WindowReport::make(m_window, [this](const CheckReport& report) {
        ErrorDisplay::runGuarded(&m_window, [&] { ReportDocument::printWithDialog(report, &m_window); });
    });
}

void ReportActions::copyFields()
{
    const LookupAnswer& answer = m_window.lookupAnswer();
    if (!answer.isValid())
        return;
    const CheckReport report =
        CheckReports::forNumber(answer.number, WindowReport::shownValues(m_window), {}, {}, answer.answeredAt);
    QGuiApplication::clipboard()->setText(CheckReports::fieldLines(report.fields));
}
