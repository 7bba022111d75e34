#include "watchstore/PassLock.h"

#include "registers/ProgramFiles.h"
#include "storage/SqliteFile.h"
#include "watchstore/WatchStore.h"

PassLock::PassLock(const StoreLocation& location)
    : m_location(location)
{
}

PassLock::~PassLock() = default;

bool PassLock::tryHoldFile()
{
    if (m_location.kind != StoreLocation::Kind::Sqlite)
        return true;
    const QString path = m_location.sqliteFile.isEmpty() ? SqliteFile::defaultPath() : m_location.sqliteFile;
    m_file = std::make_unique<QLockFile>(ProgramFiles::passLockFile(path));
    // A pass may take hours on a long list: only a holder that is gone lets the lock go, never its age.
    m_file->setStaleLockTime(0);
    return m_file->tryLock(0);
}

bool PassLock::tryHoldStore(WatchStore& store)
{
    return store.tryHoldPasses();
}
