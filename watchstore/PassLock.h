#pragma once

#include "storage/StoreLocation.h"

#include <QLockFile>

#include <memory>

class WatchStore;

// One pass at a time on one list, whoever makes it: for an SQLite file a lock file beside it, which a
// process that died leaves to the next one; for PostgreSQL the store's advisory lock, held by the
// pass's own connection and let go when it closes.
class PassLock
{
public:
    explicit PassLock(const StoreLocation& location);
    ~PassLock();

    // Before the store is opened: the SQLite file's lock. False when another pass holds it.
    bool tryHoldFile();
    // Once it is open: PostgreSQL's lock. Throws as the store does.
    bool tryHoldStore(WatchStore& store);

private:
    StoreLocation m_location;
    std::unique_ptr<QLockFile> m_file;
};
