/*
 * Runs the open and save dialogs and reports a saved file, starting each dialog in the folder last
 * used. That folder lives in one FolderMemory shared by the whole process: startFolder() fills it
 * on first need through the reader set by setFolderMemory(), and a file chosen in either dialog
 * updates it and passes a new folder to the writer. Without these functions the folder is
 * remembered only while the program runs.
 */
#include "platform/widgets/FileChoice.h"

#include "platform/widgets/FileListTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace
{
struct FolderMemory
{
    std::function<QString()> read;
    std::function<void(const QString&)> write;
    QString last;
    // Set once `last` needs no more reading, even if the reader returned nothing.
    bool wasRead = false;
};

FolderMemory& memory()
{
    static FolderMemory folders;
    return folders;
}

QString defaultFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// The dialog with its sizes and days in the program's locale; the file chosen, or an empty text.
QString chosenIn(QFileDialog& dialog)
{
    dialog.setProxyModel(new FileListTexts(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}
} // namespace

namespace FileChoice
{
QString suggestedName(const QStringList& words, const QDate& day, const QString& suffix)
{
    QStringList parts;
    for (const QString& word : words) {
        // Inner runs of white space shrink to one space, so "Sales  report" gives "Sales_report"
        // with a single underscore. Blank words are skipped and leave no doubled separator.
        const QString trimmed = word.simplified();
        if (!trimmed.isEmpty())
            parts << QString(trimmed).replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    parts << day.toString(QStringLiteral("yyyy-MM-dd"));
    return parts.join(QLatin1Char('_')) + QLatin1Char('.') + suffix;
}

QString startFolder()
{
    FolderMemory& folders = memory();
    if (!folders.wasRead) {
        // Set before the call, so the reader is asked once even when it has nothing to give.
        folders.wasRead = true;
        if (folders.read && folders.last.isEmpty())
            folders.last = folders.read();
    }
    // A remembered folder that is gone, such as one on an unplugged drive, is passed over but not
    // forgotten: it is used again once it is back.
    if (!folders.last.isEmpty() && QFileInfo(folders.last).isDir())
        return folders.last;
    return defaultFolder();
}

void rememberFolderOf(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    FolderMemory& folders = memory();
    folders.wasRead = true;
    // The writer is called only when the folder changes, not after each file.
    if (folder == folders.last)
        return;
    folders.last = folder;
    if (folders.write)
        folders.write(folder);
}

void setFolderMemory(std::function<QString()> read, std::function<void(const QString&)> write)
{
    FolderMemory& folders = memory();
    // Both functions are kept and called later, so what they capture must live as long as they are
    // set.
    folders.read = std::move(read);
    folders.write = std::move(write);
    // Forgets the folder held so far, so the next startFolder() asks the new reader.
    folders.wasRead = false;
    folders.last.clear();
}

QString openFile(QWidget* parent, const QString& title, const QString& filter)
{
    QFileDialog dialog(parent, title, startFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QString path = chosenIn(dialog);
    // A cancelled dialog gives an empty path and leaves the remembered folder alone.
    if (!path.isEmpty())
        rememberFolderOf(path);
    return path;
}

QString saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter)
{
    QFileDialog dialog(parent, title, startFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggestedName);
    QString path = chosenIn(dialog);
    if (!path.isEmpty())
        rememberFolderOf(path);
    return path;
}

QString savedNotice(const QString& filePath)
{
    const QFileInfo file(filePath);
    const QString folder = QUrl::fromLocalFile(file.absolutePath()).toString();
    // Both values go into one arg() call, so a "%2" inside a file name stays as it is. They are
    // escaped because the notice is markup.
    return QStringLiteral("Сохранено: %1 · <a href=\"%2\">открыть папку</a>")
        .arg(escaped(file.fileName()), escaped(folder));
}

void confirmSaved(QWidget* parent, const QString& filePath)
{
    const QFileInfo file(filePath);
    // On the heap because show() returns at once and the box outlives this function; closing it
    // deletes it.
    auto* box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Файл сохранён"),
        QStringLiteral("Сохранено: %1\nв папке %2").arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
        QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QPushButton* openFolder = box->addButton(QStringLiteral("Открыть папку"), QMessageBox::ActionRole);
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    // The address is captured by value, since the click comes after this function has returned.
    QObject::connect(openFolder, &QPushButton::clicked, box, [folder] { QDesktopServices::openUrl(folder); });
    box->show();
}
} // namespace FileChoice
