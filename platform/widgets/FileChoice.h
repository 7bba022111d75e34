#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The open and save dialogs of the program's own windows, alike everywhere: they start in the folder the
// user last opened a file from or saved one to, else in the documents folder (the home folder where there
// is none); suggested names follow one pattern; a saved file is confirmed with a way to open its folder.
namespace FileChoice
{
// "Проверка_списка_2026-12-17.xlsx": the words of what is saved (blanks become "_"), the day, the suffix.
QString suggestedName(const QStringList& words, const QDate& day, const QString& suffix);

// Where a dialog starts: the last folder used, else documents, else home.
QString startFolder();
void rememberFolderOf(const QString& filePath);
// Lets the last folder outlive the run: read once by startFolder(), written by rememberFolderOf().
void setFolderMemory(std::function<QString()> read, std::function<void(const QString&)> write);

// The dialogs, starting in startFolder(); a chosen file's folder is remembered. Empty when cancelled.
QString openFile(QWidget* parent, const QString& title, const QString& filter);
QString saveFile(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter);

// A line for a window's status label: "Сохранено: name.xlsx · открыть папку", the folder as a link.
QString savedNotice(const QString& filePath);
// The same in a box of its own that does not block the window, for windows without a status line.
void confirmSaved(QWidget* parent, const QString& filePath);
} // namespace FileChoice
