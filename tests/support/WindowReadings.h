#pragma once

#include "app/TabbedTemplate.h"

#include <QLabel>
#include <QStringList>
#include <QTabWidget>

// What the user reads off the window, for window tests.

// The ten value labels of the taxpayer record, top to bottom.
inline QStringList shownRecord(const TTabbedForm& window)
{
    return {window.VUNP->text(),  window.VNAIMK->text(), window.VNAIMP->text(), window.VPADRES->text(),
            window.DREG->text(),  window.NMNS->text(),   window.VMNS->text(),   window.VKODS->text(),
            window.DLIKV->text(), window.VLIKV->text()};
}

// The record as it reads before any answer, or after a failed lookup.
inline QStringList dashes()
{
    return QStringList(10, QStringLiteral("-"));
}

inline bool debtorTabVisible(const TTabbedForm& window)
{
    return window.TabControl2->isTabVisible(window.TabControl2->indexOf(window.TI4));
}
