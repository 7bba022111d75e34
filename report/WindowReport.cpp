#include "report/WindowReport.h"

#include "app/TabbedTemplate.h"
#include "platform/widgets/WebBrowser.h"
#include "report/PageTexts.h"

#include <QLabel>
#include <QTimer>

#include <memory>

namespace
{
bool isLoading(const WebBrowser& browser)
{
    return browser.loadState() == WebBrowser::LoadState::Loading;
}

ReportSource pageSource(const QString& name, const WebBrowser& browser)
{
    return ReportSource{name, browser.URL(), browser.httpStatus(), browser.loadEndedAt()};
}
} // namespace

namespace WindowReport
{
QStringList shownValues(const TTabbedForm& window)
{
    // The labels' texts are what the user read off the record.
    return {window.VUNP->text(),  window.VNAIMK->text(), window.VNAIMP->text(), window.VPADRES->text(),
            window.DREG->text(),  window.NMNS->text(),   window.VMNS->text(),   window.VKODS->text(),
            window.DLIKV->text(), window.VLIKV->text()};
}

QList<ReportSource> sources(const TTabbedForm& window)
{
    const LookupAnswer& answer = window.lookupAnswer();
    return {
        ReportSource{QStringLiteral("Государственный реестр плательщиков (иных обязанных лиц) МНС"), answer.address,
                     answer.status, answer.answeredAt},
        pageSource(QStringLiteral("Страница «ЕГР-краткая»: краткая выписка из ЕГР"), *window.WebBrowser1),
        pageSource(QStringLiteral("Страница «Долги»: сведения о задолженности на портале МНС"), *window.WebBrowser3),
    };
}

void make(TTabbedForm& window, const std::function<void(const CheckReport&)>& done)
{
    const QList<PageTexts::View> views = {{QStringLiteral("ЕГР-краткая"), window.WebBrowser1},
                                          {QStringLiteral("Долги"), window.WebBrowser3}};
    const LookupAnswer answer = window.lookupAnswer();
    const QStringList values = shownValues(window);
    const QList<ReportSource> loads = sources(window);
    PageTexts::read(views, &window, [answer, values, loads, done](const QList<ReportPage>& pages) {
        done(CheckReports::forNumber(answer.number, values, pages, loads, answer.answeredAt));
    });
}

void whenPagesEnded(TTabbedForm& window, std::chrono::milliseconds limit, const std::function<void()>& done)
{
    // The wait's connections and timers live in a context of their own, dropped when the wait ends; the
    // pages and the limit may both end it within one turn of the loop, and only the first counts.
    auto* wait = new QObject(&window);
    const auto ended = std::make_shared<bool>(false);
    const auto finish = [wait, ended, done] {
        if (*ended)
            return;
        *ended = true;
        wait->deleteLater();
        done();
    };
    const auto check = [&window, finish] {
        if (!isLoading(*window.WebBrowser1) && !isLoading(*window.WebBrowser3))
            finish();
    };
    for (WebBrowser* browser : {window.WebBrowser1, window.WebBrowser3})
        QObject::connect(browser, &WebBrowser::loadStateChanged, wait, check);
    QTimer::singleShot(limit, wait, finish);
    // Pages that have already ended are not waited for, but done still comes from the event loop.
    QTimer::singleShot(0, wait, check);
}
} // namespace WindowReport
