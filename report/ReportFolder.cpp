/*
 * Picks the documents folder if it exists as a directory, and the home folder otherwise.
 */
#include "report/ReportFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ReportFolder
{
QString suggested()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}
} // namespace ReportFolder
