#pragma once

#include "app/TabbedTemplate.h"
#include "platform/widgets/ValueLabel.h"

#include <QLabel>
#include <QStringList>
#include <QTabWidget>

// What the user reads off the window, for window tests.

// The ten value labels of the taxpayer record, top to bottom.
inline QStringList shownRecord(const TTabbedForm& window)
{
    return {window.lookupPage()->VUNP->text(),   window.lookupPage()->VNAIMK->text(),
            window.lookupPage()->VNAIMP->text(), window.lookupPage()->VPADRES->text(),
            window.lookupPage()->DREG->text(),   window.lookupPage()->NMNS->text(),
            window.lookupPage()->VMNS->text(),   window.lookupPage()->VKODS->text(),
            window.lookupPage()->DLIKV->text(),  window.lookupPage()->VLIKV->text()};
}

// The record as it reads before any answer, or after a failed lookup.
inline QStringList dashes()
{
    return QStringList(10, QStringLiteral("-"));
}

inline bool debtorTabVisible(const TTabbedForm& window)
{
    return window.lookupPage()->TabControl2->isTabVisible(
        window.lookupPage()->TabControl2->indexOf(window.lookupPage()->TI4));
}
