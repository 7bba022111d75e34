/*
 * Fills a table from the JSON value of a source and tells listeners when it is done. A new source,
 * a change reported while auto-update is on, or a late activation leads to the same full rebuild:
 * fetch the value, close the table, set its columns, open it and write the rows. Members reach
 * columns by their dotted path, letter case aside. The source holds a handler that points back to
 * this object, so it must be unsubscribed before the source is let go.
 */
#include "platform/RestResponseDataSetAdapter.h"

#include "platform/JsonFieldText.h"
#include "platform/MemTable.h"

RestResponseDataSetAdapter::RestResponseDataSetAdapter(QObject* parent)
    : QObject(parent)
    , m_changeHandler([this] { sourceChanged(); })
{
}

RestResponseDataSetAdapter::~RestResponseDataSetAdapter()
{
    if (m_source)
        m_source->UnsubscribeJSONChange(m_changeHandler);
}

void RestResponseDataSetAdapter::setResponseJSON(std::shared_ptr<IRESTResponseJSON> source)
{
    if (m_source)
        m_source->UnsubscribeJSONChange(m_changeHandler);
    // The old source is released before the new one is kept; its last owner may destroy it here.
    m_source.reset();
    m_source = std::move(source);
    if (m_source)
        m_source->SubscribeJSONChange(m_changeHandler);
    rebuild();
}

void RestResponseDataSetAdapter::setActive(bool active)
{
    // Worked out before m_active is overwritten. Switching on rebuilds only if the present source
    // has not been read yet; switching off leaves the table as it is.
    const bool switchedOn = active && !m_active;
    m_active = active;
    if (switchedOn && m_source && !m_builtFromSource)
        rebuild();
}

void RestResponseDataSetAdapter::ResetToDefaults()
{
    // The table keeps its present columns, since rebuild() sets columns only from a list that is
    // not empty.
    m_fieldDefs.clear();
}

void RestResponseDataSetAdapter::onRebuilt(std::function<void()> handler)
{
    connect(this, &RestResponseDataSetAdapter::rebuilt, this, std::move(handler));
}

void RestResponseDataSetAdapter::sourceChanged()
{
    if (m_autoUpdate)
        rebuild();
}

void RestResponseDataSetAdapter::rebuild()
{
    m_workingValue.reset();
    m_builtFromSource = false;

    if (m_source && m_source->HoldsContent() && m_source->HoldsJSON()) {
        const JsonValue* provided = nullptr;
        // Starts as true so that a provider that leaves it alone gets its value copied, not
        // deleted by this adapter.
        bool ownedByProvider = true;
        m_source->ProvideJSON(provided, ownedByProvider);
        if (provided) {
            if (ownedByProvider)
                m_workingValue = std::make_unique<const JsonValue>(*provided);
            else
                m_workingValue.reset(provided);
        }
        // Set even when the provider gave no value, so setActive() does not ask it again.
        m_builtFromSource = true;
    }

    if (m_dataset) {
        m_dataset->close();
        if (!m_fieldDefs.isEmpty())
            m_dataset->setColumns(m_fieldDefs);
        // Without a value the table stays closed and empty, as a detached adapter leaves it.
        if (m_workingValue) {
            m_dataset->open();
            fillTable(*m_workingValue);
        }
    }
    // Sent without a value too, so that listeners also learn that the table was emptied.
    emit rebuilt();
}

void RestResponseDataSetAdapter::fillTable(const JsonValue& value)
{
    m_columnByFoldedPath.clear();
    // Runs from the last column to the first because insert() overwrites: of columns with equal
    // folded names, the first one wins.
    for (int i = m_dataset->columnCount() - 1; i >= 0; --i)
        m_columnByFoldedPath.insert(m_dataset->column(i).name.toCaseFolded(), i);

    if (value.is_array()) {
        m_dataset->reserveRows(static_cast<int>(value.size()));
        // An element that is no object still makes its row, with every column empty.
        for (const JsonValue& element : value) {
            const int row = m_dataset->appendRow();
            if (element.is_object())
                fillRow(row, element, QString());
        }
    } else {
        const int row = m_dataset->appendRow();
        if (value.is_object())
            fillRow(row, value, QString());
    }
    m_dataset->setCurrentRow(m_dataset->rowCount() > 0 ? 0 : -1);
}

void RestResponseDataSetAdapter::fillRow(int row, const JsonValue& object, const QString& pathPrefix)
{
    for (auto member = object.begin(); member != object.end(); ++member) {
        const QString path = pathPrefix + QString::fromStdString(member.key());
        const int column = m_columnByFoldedPath.value(path.toCaseFolded(), -1);
        if (column < 0)
            continue; // and with it everything inside the member
        // An object is written as JSON and then entered as well: with columns "a" and "a.b",
        // {"a":{"b":1}} puts {"b":1} in the first and 1 in the second. Arrays are not entered.
        m_dataset->setValue(row, column, JsonFieldText::of(member.value()));
        if (member.value().is_object())
            fillRow(row, member.value(), path + QLatin1Char('.'));
    }
}
