#pragma once

#include "registers/LookupRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// A web page the lookup shows beside its record, as it stands when asked.
struct ShownPage
{
    // Where the page's last load stands.
    enum class Load
    {
        NotLoaded,
        Loading,
        Loaded,
        Failed
    };

    QString title;      // the tab's caption, "ЕГР-краткая"
    QString sourceName; // "Страница «ЕГР-краткая»: краткая выписка из ЕГР"
    QString address;
    int status = 0;        // the last ended load's HTTP status; 0: not known
    QDateTime loadEndedAt; // null while a load runs or none has run
    Load load = Load::NotLoaded;
    bool readable = false; // the view has been made, so a text can be read from it
    int serial = 0;        // changes whenever the view is given another page
};

// What the report needs of the number lookup, handed over by the window: the last record, the pages
// beside it and their texts, through functions the window fills in, and the window's word when either
// changes. The report sees plain data only, never the lookup page or its views.
class ShownLookup : public QObject
{
    Q_OBJECT

public:
    using TextDone = std::function<void(const QString&)>;
    using RecordReader = std::function<LookupRecord()>;
    using PagesReader = std::function<QList<ShownPage>()>;
    // Hands the text of the page at index to done once the view has it, unless context is gone by then.
    // Asked only of a page that is readable.
    using TextReader = std::function<void(int index, QObject* context, TextDone done)>;

    ShownLookup(RecordReader record, PagesReader pages, TextReader text, QObject* parent = nullptr);

    // The last lookup that showed a record; invalid while none is shown.
    LookupRecord record() const;
    // The pages in the order of their tabs.
    QList<ShownPage> pages() const;
    void readText(int index, QObject* context, TextDone done) const;

signals:
    // A lookup has shown its record (true), or a new lookup has begun and cleared it (false).
    void recordShown(bool shown);
    // A page's load has begun or ended, or the page has been dropped.
    void pageLoadChanged();

private:
    RecordReader m_record;
    PagesReader m_pages;
    TextReader m_text;
};
