#pragma once

#include "report/CheckReport.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class ShownLookup;

// Reads the plain text of the lookup's pages as they stand, which the views hand over asynchronously,
// and passes all of them on at once. A page whose last load did not succeed, or that never loaded, is
// marked as not loaded, and so is one that its view has left by the time its text comes. The object
// deletes itself once it has passed the pages on; made as a child of a window, it goes with the window
// and then passes nothing.
class PageTexts : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const QList<ReportPage>&)>;

    static void read(const ShownLookup& lookup, QObject* parent, Done done);

private:
    PageTexts(int count, QObject* parent, Done done);
    void take(int index, const std::optional<QString>& text); // none: the view has moved on
    void finishIfComplete();

    QList<ReportPage> m_pages;
    int m_pending = 0;
    Done m_done;
};
