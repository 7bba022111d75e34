#pragma once

#include <QString>

// A loopback port on which nobody listens: a listener of our own takes it and lets it go again, so
// that a connection to it is refused.
quint16 refusedPort();

// "http://127.0.0.1:<port>" for such a port.
QString refusingBaseUrl();
