/*
 * Replaces the display text of the size and modified columns with locale-formatted text when the
 * source is a QFileSystemModel; other roles, columns and source models get the base proxy's
 * answer.
 */
#include "platform/widgets/FileListTexts.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

QVariant FileListTexts::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const bool rewritten = index.column() == Size || index.column() == Modified;
    if (files == nullptr || role != Qt::DisplayRole || !rewritten)
        return QIdentityProxyModel::data(index, role);
    // The file model understands only its own indexes, so the proxy's is mapped first.
    const QModelIndex source = mapToSource(index);
    const QLocale locale;
    if (index.column() == Size)
        return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                    : locale.formattedDataSize(files->size(source));
    const QDateTime modified = files->lastModified(source);
    return modified.isValid() ? locale.toString(modified, QLocale::ShortFormat) : QString();
}
