#pragma once

class QThread;

// Store threads whose owner is gone while they end their last jobs: a list closed while its database
// does not answer leaves its thread to finish the connect time-out and report what it could not store,
// rather than keep the window waiting. The application waits for them as it ends, before Qt's globals
// (the SQL connections' registry among them) go.
namespace StoreThreads
{
// Takes the running thread, which has no parent; it is deleted once it has ended.
void leave(QThread* thread);
// Threads left and not yet ended.
int running();
// Waits at most `ms` for every thread left to end; false when one still runs.
bool waitAll(int ms);
} // namespace StoreThreads
