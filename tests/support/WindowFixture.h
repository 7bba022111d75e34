#pragma once

#include "app/TabbedTemplate.h"
#include "platform/widgets/ValueLabel.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"

#include <functional>
#include <memory>

// A shown main window pointed at its own loopback server, with its error boxes answered. Window tests
// make one per test function (start() in init(), stop() in cleanup()).
class WindowFixture
{
public:
    // Builds the server, then the window with the server as both services and the given time-outs of
    // its request sets, the settings changed as given (as the settings file may); false if it never shows.
    bool start(const RestTimeouts& requestTimeouts = {}, const std::function<void(Settings&)>& adjust = {});
    void stop();

    LoopbackServer& server() { return *m_server; }
    TTabbedForm& window() { return *m_window; }
    ErrorBoxCatcher& boxes() { return *m_boxes; }
    // The catcher races any other catcher for a box; drop it before making another.
    void dropBoxCatcher() { m_boxes.reset(); }

    // A click on the number field's button with the given text in the field (the button enabled first,
    // as typing nine digits would).
    void lookUp(const QString& number);
    // A click on the name field's button with the given text in the field.
    void search(const QString& name);

private:
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<TTabbedForm> m_window;
    std::unique_ptr<ErrorBoxCatcher> m_boxes;
};
