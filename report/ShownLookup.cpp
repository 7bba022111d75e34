/*
 * Forwards each question to the function handed in for it, with a default answer where that
 * function is unset.
 */
#include "report/ShownLookup.h"

ShownLookup::ShownLookup(RecordReader record, PagesReader pages, TextReader text, QObject* parent)
    : QObject(parent)
    , m_record(std::move(record))
    , m_pages(std::move(pages))
    , m_text(std::move(text))
{
}

LookupRecord ShownLookup::record() const
{
    return m_record ? m_record() : LookupRecord();
}

QList<ShownPage> ShownLookup::pages() const
{
    return m_pages ? m_pages() : QList<ShownPage>();
}

void ShownLookup::readText(int index, QObject* context, TextDone done) const
{
    // Without a reader, done is dropped uncalled, so a caller cannot count on hearing back.
    if (m_text)
        m_text(index, context, std::move(done));
}
