#pragma once

#include <QString>

class WebBrowser;

// A web page the lookup shows beside the record: its tab, what it is as a source, and its view.
struct LookupPage
{
    QString title;      // the tab's caption, "ЕГР-краткая"
    QString sourceName; // "Страница «ЕГР-краткая»: краткая выписка из ЕГР"
    WebBrowser* browser = nullptr;
};
