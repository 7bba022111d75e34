/*
 * Builds a scrolling column of boxes, one for each kind of section, under a title and the signs,
 * and keeps it in step with the loader's dossier. The loader owns the data; the window keeps
 * widgets, thresholds, the day and the set of sections shown in detail, so each redraw reads the
 * dossier afresh. An answer redraws its own section and then the summary, while a reload redraws
 * everything. Widgets are looked up by kind, so the layout has to be built before anything is
 * drawn.
 */
#include "dossier/DossierWindow.h"

#include "dossier/DossierHtml.h"
#include "dossier/DossierLoader.h"
#include "dossier/SectionLabel.h"
#include "platform/widgets/ScreenFit.h"
#include "registers/DossierTexts.h"
#include "registers/HtmlText.h"
#include "registers/RegisterStates.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
// The object names of the sections' boxes, for tests and style sheets.
QString sectionName(SectionKind kind)
{
    // There is no default case, so compilers that warn about unhandled enum values point out a new
    // kind here.
    switch (kind) {
    case SectionKind::Card:
        return QStringLiteral("Card");
    case SectionKind::Names:
        return QStringLiteral("Names");
    case SectionKind::Addresses:
        return QStringLiteral("Addresses");
    case SectionKind::Activities:
        return QStringLiteral("Activities");
    case SectionKind::Events:
        return QStringLiteral("Events");
    case SectionKind::TaxRecord:
        return QStringLiteral("TaxRecord");
    case SectionKind::Licences:
        return QStringLiteral("Licences");
    case SectionKind::Procurement:
        return QStringLiteral("Procurement");
    }
    return QString();
}

// The titles of the sections that could not be had, in quotes.
QStringList notReceived(const Dossier& dossier)
{
    // A section still waiting is not listed; showSummary() asks for this list only once the
    // dossier is complete.
    QStringList titles;
    for (SectionKind kind : dossier.kinds()) {
        if (dossier.state(kind) == SectionState::NotReceived)
            titles << QStringLiteral("«") + Dossiers::title(kind) + QStringLiteral("»");
    }
    return titles;
}
} // namespace

DossierWindow::DossierWindow(const Settings& settings, const QString& number, QWidget* parent,
                             std::shared_ptr<RegisterService> registers, BarredCopy* barredCopy)
    : QWidget(parent, Qt::Window)
    , m_loader(new DossierLoader(settings, number, this, std::move(registers), barredCopy))
    , m_thresholds(settings.dossierThresholds)
{
    setObjectName(QStringLiteral("DossierWindow"));
    setWindowTitle(QStringLiteral("Досье — ") + number);
    buildLayout();
    // The signs and the count of answers can change with any section, so the summary is redrawn
    // after each one.
    connect(m_loader, &DossierLoader::sectionChanged, this, [this](SectionKind kind) {
        showSection(kind);
        showSummary();
    });
    // The last sectionChanged comes while the loader still counts as running, so the status needs
    // one more redraw here. A cancelled run ends with finished too, and isLoaded() keeps loaded()
    // from being emitted for an incomplete dossier.
    connect(m_loader, &DossierLoader::finished, this, [this] {
        showSummary();
        if (isLoaded())
            emit loaded();
    });
    // Comes after the layout and the connections, so that every answer finds its widgets and its
    // handler. As the loader's first start, it may use kept answers.
    reload();
}

DossierWindow::~DossierWindow() = default;

QString DossierWindow::number() const
{
    return m_loader->dossier().number;
}

const Dossier& DossierWindow::dossier() const
{
    return m_loader->dossier();
}

bool DossierWindow::isLoaded() const
{
    // Both tests are needed: a cancelled run has stopped with sections still waiting, and during
    // the last sectionChanged the dossier can be complete while the loader is still running.
    return !m_loader->isRunning() && dossier().isComplete();
}

QList<DossierSign> DossierWindow::signs() const
{
    // Worked out at each call. With no day set, the current date is read each time, so a window
    // left open past midnight uses the new day at its next redraw.
    return DossierSigns::of(dossier(), m_today.isValid() ? m_today : QDate::currentDate(), m_thresholds);
}

void DossierWindow::setToday(const QDate& day)
{
    // An invalid date returns to the current day. Only the summary is redrawn, since the sections'
    // drawing is not given the day.
    m_today = day;
    showSummary();
}

SectionLabel* DossierWindow::addTextLabel(QWidget* parent, const QString& objectName)
{
    // The parent must already have its layout; labels stack in the order they are added.
    auto* label = new SectionLabel(parent);
    label->setObjectName(objectName);
    parent->layout()->addWidget(label);
    return label;
}

void DossierWindow::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("DossierScroll"));
    // The page follows the width of the view, so long texts wrap instead of running off sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("DossierPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(10);

    m_title = new QLabel(page);
    m_title->setObjectName(QStringLiteral("DossierTitle"));
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_title);

    auto* signsBox = new QGroupBox(QStringLiteral("Признаки"), page);
    signsBox->setObjectName(QStringLiteral("SignsSection"));
    // Passing the box to the constructor installs the layout on it, which addTextLabel() then
    // reaches through the parent.
    new QVBoxLayout(signsBox);
    m_signs = addTextLabel(signsBox, QStringLiteral("SignsText"));
    column->addWidget(signsBox);

    // The boxes are made once. Each start of the loader makes its waiting dossier from the same
    // number and the same choice about the barred copy, so a reload needs no new boxes.
    for (SectionKind kind : dossier().kinds()) {
        auto* box = new QGroupBox(Dossiers::title(kind), page);
        box->setObjectName(sectionName(kind) + QStringLiteral("Section"));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setSpacing(4);
        m_boxes.insert(int(kind), box);
        m_bodies.insert(int(kind), addTextLabel(box, sectionName(kind) + QStringLiteral("Body")));
        SectionLabel* sources = addTextLabel(box, sectionName(kind) + QStringLiteral("Sources"));
        // Its one link is the details' own; the addresses are text to copy, not to open.
        sources->setOpenExternalLinks(false);
        connect(sources, &QLabel::linkActivated, this, [this, kind](const QString& link) {
            if (link == DossierHtml::detailsLink())
                toggleDetails(kind);
        });
        // The font is scaled from the label's own, so a 10-point font becomes 8.5 points.
        QFont small = sources->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        sources->setFont(small);
        m_sources.insert(int(kind), sources);
        column->addWidget(box);
    }
    column->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    // The bar goes into the outer layout, not the page, so the status and buttons stay in sight
    // while the sections scroll.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(14, 6, 14, 8);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("DossierStatus"));
    bar->addWidget(m_status, 1);
    m_reload = new QPushButton(QStringLiteral("Обновить"), this);
    m_reload->setObjectName(QStringLiteral("DossierReload"));
    m_reload->setToolTip(QStringLiteral("Запросить все сведения заново"));
    connect(m_reload, &QPushButton::clicked, this, &DossierWindow::reload);
    bar->addWidget(m_reload);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("DossierClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(close);
    outer->addLayout(bar);

    // Wide enough for the journal's five columns, never more than the screen has room for.
    ScreenFit::fit(*this, QSize(960, 780));
}

void DossierWindow::reload()
{
    // start() replaces the dossier with a waiting one, so the redraw below must follow it;
    // otherwise old sections would stay on show until their new answers came. Sections opened in
    // detail stay open.
    m_loader->start();
    for (SectionKind kind : dossier().kinds())
        showSection(kind);
    showSummary();
}

void DossierWindow::bringUp()
{
    // A load still running is left alone, because reload() would cancel it and begin again.
    if (!m_loader->isRunning() && !dossier().isComplete())
        reload();
    show();
    // Clears only the minimized flag, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void DossierWindow::toggleDetails(SectionKind kind)
{
    // remove() tells whether the kind was in the set, so one call both tests and hides; a kind not
    // found there is inserted instead.
    if (!m_detailed.remove(int(kind)))
        m_detailed.insert(int(kind));
    showSection(kind);
}

void DossierWindow::showSection(SectionKind kind)
{
    const Dossier& current = dossier();
    const DossierSection& section = current.section(kind);
    const QString details = DossierTexts::answerDetails(section).join(QLatin1Char('\n'));
    SectionLabel* body = m_bodies.value(int(kind));
    body->setHtml(DossierHtml::section(current, kind));
    // The empty string clears a tooltip left by an earlier load that failed.
    body->setToolTip(section.state() == SectionState::NotReceived ? details : QString());
    SectionLabel* sources = m_sources.value(int(kind));
    sources->setHtml(DossierHtml::sources(section, m_detailed.contains(int(kind))));
    sources->setToolTip(details);
    // Hidden until the first answer, so that an empty label takes no room in the box.
    sources->setVisible(!section.answers.isEmpty());
}

void DossierWindow::showSummary()
{
    const Dossier& current = dossier();
    // The title is HTML, so the name is escaped; a "<" or "&" in it would otherwise be read as
    // markup.
    QString title =
        QStringLiteral("<span style=\"font-size: large\"><b>")
        + (current.displayName().isEmpty() ? QStringLiteral("Досье") : HtmlText::escaped(current.displayName()))
        + QStringLiteral("</b></span><br>УНП ") + current.number;
    if (current.isLoaded(SectionKind::Card)) {
        // A category without a colour of its own gives no value, and the state is then shown as
        // plain escaped text.
        const std::optional<quint32> color = RegisterStates::colorOf(current.card.category);
        title +=
            QStringLiteral(" · ")
            + (color ? HtmlText::colored(current.card.stateText, *color) : HtmlText::escaped(current.card.stateText));
    }
    m_title->setText(title);
    m_signs->setHtml(DossierHtml::signs(signs()));

    // Counts answers, not sections, to match the loader's total. With 6 state register calls and a
    // barred copy, that total is 6 + 2 + 1 = 9.
    int answered = 0;
    for (const DossierSection& section : current.sections)
        answered += int(section.answers.size());
    // The order matters: waiting sections are normal during a run, mean an interrupted load after
    // it, and only a complete dossier is searched for sections that failed.
    if (m_loader->isRunning())
        m_status->setText(QStringLiteral("Получено ответов: %1 из %2…").arg(answered).arg(m_loader->answerCount()));
    else if (!current.isComplete())
        m_status->setText(QStringLiteral("Загрузка прервана: получено ответов %1 из %2 — нажмите «Обновить»")
                              .arg(answered)
                              .arg(m_loader->answerCount()));
    else if (const QStringList missing = notReceived(current); !missing.isEmpty())
        m_status->setText(
            QStringLiteral("Не получено: %1 — %2").arg(missing.join(QStringLiteral(", ")), DossierTexts::nextStep()));
    else
        m_status->setText(QStringLiteral("Получены все ответы: %1").arg(answered));
}

void DossierWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc with a modifier goes on to the base class. close() leads to closeEvent(), so Esc also
    // cancels the load.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DossierWindow::closeEvent(QCloseEvent* event)
{
    // Cancelling a run emits finished, which redraws the status as interrupted; a loader at rest
    // does nothing. bringUp() later finds the dossier incomplete and reloads it.
    m_loader->cancel();
    event->accept();
}
