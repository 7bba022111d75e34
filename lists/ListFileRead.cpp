/*
 * Runs ListReader::fromPath() on a pool thread and posts the outcome to the application's thread.
 * On failure the contents stay empty and the error text is set.
 */
#include "lists/ListFileRead.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace ListFileRead
{
void start(const QString& path, QObject* receiver, Done done)
{
    QPointer<QObject> owner(receiver);
    QThreadPool::globalInstance()->start([owner, path, done = std::move(done)] {
        // Shared, so the queued call carries a pointer rather than a copy of the lists.
        auto contents = std::make_shared<ListContents>();
        QString error;
        try {
            *contents = ListReader::fromPath(path);
        } catch (const ListReadError& failure) {
            // Already a full sentence for the user; other exceptions get the file's name and a
            // lead-in.
            error = QString::fromUtf8(failure.what());
        } catch (const std::exception& failure) {
            error = QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                        .arg(QFileInfo(path).fileName(), QString::fromUtf8(failure.what()));
        }
        // The receiver is looked at on the application's thread only, where it lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, contents, error, done] {
                if (owner)
                    done(*contents, error);
            },
            Qt::QueuedConnection);
    });
}
} // namespace ListFileRead
