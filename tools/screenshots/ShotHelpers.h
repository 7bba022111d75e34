#pragma once

#include <QString>

class QDir;
class QWidget;
class TTabbedForm;
class WatchListWindow;
class WebBrowser;

// What the pictures of docs/ and of the guide share: waiting for pages and checks, saving a window.
namespace ShotHelpers
{
constexpr int PageTimeoutMs = 30000;

// Waits until the view has finished loading an address that contains the text, then lets it paint.
bool waitForPage(WebBrowser* browser, const QString& addressPart);
// The window as a PNG file in the folder; prints what it wrote.
bool save(QWidget& window, const QDir& folder, const QString& name);
// The window scrolled to its end (its last sections in sight), as a PNG file in the folder.
bool saveScrolledToEnd(QWidget& window, const QDir& folder, const QString& name);
// Saves the check report of the window's last lookup and pictures its first page with pdftoppm.
bool saveReportPage(TTabbedForm& window, const QDir& folder, const QString& name);
// Types the number key by key, as the number field's key filter wants, looks it up and waits for the record.
bool lookUp(TTabbedForm& window, const QString& number);
// Checks the whole watch list and waits until the check has ended.
bool checkWatchList(TTabbedForm& window);
// Chooses the watch list's row of the number, which shows its timeline.
bool chooseWatchedNumber(WatchListWindow& watch, const QString& number);
} // namespace ShotHelpers
