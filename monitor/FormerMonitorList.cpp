/*
 * Gives a separate monitor list file the shared list's place when that place is empty, and
 * otherwise only words a message naming both paths; the lists' contents are not looked at here.
 */
#include "FormerMonitorList.h"

#include "registers/ProgramFiles.h"
#include "storage/SqliteFile.h"

#include <QDir>
#include <QFileInfo>

namespace FormerMonitorList
{
QString adopt(const StoreLocation& location)
{
    const QString former = ProgramFiles::formerMonitorDatabaseFile();
    // An empty sqliteFile stands for the program's default file, so another kind of store, or a
    // file the settings name, is left alone.
    if (location.kind != StoreLocation::Kind::Sqlite || !location.sqliteFile.isEmpty() || !QFileInfo::exists(former))
        return QString();
    const QString shared = ProgramFiles::databaseFile();
    if (!QFileInfo::exists(shared)) {
        QDir().mkpath(QFileInfo(shared).absolutePath());
        if (SqliteFile::moveTo(former, shared))
            return QStringLiteral("Список монитора перенесён из %1 в %2: теперь монитор и окно программы ведут один "
                                  "список.")
                .arg(QDir::toNativeSeparators(former), QDir::toNativeSeparators(shared));
    }
    return QStringLiteral("Прежний список монитора %1 больше не читается: монитор и окно программы ведут один список, "
                          "%2. Номера из прежнего списка в него не перенесены; когда он не нужен, удалите его.")
        .arg(QDir::toNativeSeparators(former), QDir::toNativeSeparators(shared));
}
} // namespace FormerMonitorList
