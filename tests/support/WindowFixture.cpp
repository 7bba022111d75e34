/*
 * Builds the loopback server, the main window and the box catcher in that order, as each needs the
 * one before, and takes them down in reverse. The other methods drive the window's fields and
 * buttons and need a start() before them.
 */
#include "tests/support/WindowFixture.h"

#include "platform/widgets/Edit.h"
#include "tests/support/LoopbackSettings.h"

#include <QAbstractButton>
#include <QTest>

bool WindowFixture::start(const RestTimeouts& requestTimeouts, const std::function<void(Settings&)>& adjust)
{
    m_server = std::make_unique<LoopbackServer>();
    Settings settings = loopbackSettings(*m_server);
    settings.requestTimeouts = requestTimeouts;
    // Runs last, so it can override the time-outs and the loopback settings, but before the window
    // is built from them.
    if (adjust)
        adjust(settings);
    m_window = std::make_unique<TTabbedForm>(settings);
    m_window->show();
    m_boxes = std::make_unique<ErrorBoxCatcher>(m_window.get());
    return QTest::qWaitForWindowExposed(m_window.get());
}

void WindowFixture::stop()
{
    m_boxes.reset();
    m_window.reset();
    m_server.reset();
}

void WindowFixture::lookUp(const QString& number)
{
    m_window->lookupPage()->Edit1->setText(number);
    m_window->lookupPage()->EditButton1->setEnabled(true);
    QTest::mouseClick(m_window->lookupPage()->EditButton1, Qt::LeftButton);
}

void WindowFixture::search(const QString& name)
{
    m_window->searchPage()->Edit2->setText(name);
    QTest::mouseClick(m_window->searchPage()->EditButton2, Qt::LeftButton);
}
