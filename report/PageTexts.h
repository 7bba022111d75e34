#pragma once

#include "report/CheckReport.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class WebBrowser;

// Reads the plain text of web views as they stand, which the engine hands over asynchronously, and
// passes all of them on at once. A view whose last load did not succeed, or that never loaded, gives a
// page marked as not loaded, and so does one that the view has left by the time its text comes. The
// object deletes itself once it has passed the pages on; made as a child of a window, it goes with the
// window and then passes nothing.
class PageTexts : public QObject
{
    Q_OBJECT

public:
    struct View
    {
        QString title;
        WebBrowser* browser = nullptr;
    };
    using Done = std::function<void(const QList<ReportPage>&)>;

    static void read(const QList<View>& views, QObject* parent, Done done);

private:
    PageTexts(int count, QObject* parent, Done done);
    void take(int index, const std::optional<QString>& text); // none: the view has moved on
    void finishIfComplete();

    QList<ReportPage> m_pages;
    int m_pending = 0;
    Done m_done;
};
