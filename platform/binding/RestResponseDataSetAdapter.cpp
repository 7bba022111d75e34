#include "platform/binding/RestResponseDataSetAdapter.h"

#include "platform/json/JsonFieldText.h"
#include "platform/table/MemTable.h"

RestResponseDataSetAdapter::RestResponseDataSetAdapter(QObject* parent)
    : QObject(parent)
{
}

RestResponseDataSetAdapter::~RestResponseDataSetAdapter()
{
    // Another owner may keep the source, which must not call into an adapter that is gone.
    if (m_source)
        m_source->UnsubscribeJSONChange(m_subscription);
}

void RestResponseDataSetAdapter::setResponseJSON(std::shared_ptr<IRESTResponseJSON> source)
{
    if (m_source)
        m_source->UnsubscribeJSONChange(m_subscription);
    m_subscription = 0;
    // The old source is released before the new one is kept; its last owner may destroy it here.
    m_source.reset();
    m_source = std::move(source);
    if (m_source)
        m_subscription = m_source->SubscribeJSONChange([this] { sourceChanged(); });
    rebuild();
}

void RestResponseDataSetAdapter::setActive(bool active)
{
    const bool switchedOn = active && !m_active;
    m_active = active;
    if (switchedOn && m_source && !m_builtFromSource)
        rebuild();
}

void RestResponseDataSetAdapter::ResetToDefaults()
{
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
        m_workingValue = m_source->ProvideJSON();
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
    emit rebuilt();
}

void RestResponseDataSetAdapter::fillTable(const JsonRef& value)
{
    m_columnNames.clear();
    for (int i = 0; i < m_dataset->columnCount(); ++i)
        m_columnNames.append(m_dataset->column(i).name);

    if (value.isArray()) {
        // A growing buffer leaves the room it grew out of behind in the heap; the texts of the table
        // take at most about as much as the answer they come from, and only what they fill is used.
        m_dataset->reserveRows(static_cast<int>(value.size()), value.sourceLength());
        // An element that is no object still makes its row, with every column empty.
        QString path;
        value.forEachElement([this, &path](const JsonRef& element) {
            const int row = m_dataset->appendRow();
            if (element.isObject())
                fillRow(row, element, path);
        });
    } else {
        const int row = m_dataset->appendRow();
        QString path;
        if (value.isObject())
            fillRow(row, value, path);
    }
    m_cellText = QString(); // the room of the longest text goes with the fill
    m_dataset->setCurrentRow(m_dataset->rowCount() > 0 ? 0 : -1);
}

int RestResponseDataSetAdapter::columnOf(QStringView pathPrefix, QStringView name) const
{
    // The first column whose name is the member's path, letter case aside.
    const qsizetype length = pathPrefix.size() + name.size();
    for (int column = 0; column < m_columnNames.size(); ++column) {
        const QStringView columnName(m_columnNames.at(column));
        if (columnName.size() != length)
            continue;
        if (columnName.left(pathPrefix.size()).compare(pathPrefix, Qt::CaseInsensitive) == 0
            && columnName.mid(pathPrefix.size()).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

void RestResponseDataSetAdapter::fillRow(int row, const JsonRef& object, QString& pathPrefix)
{
    object.forEachMember([this, row, &pathPrefix](QStringView name, const JsonRef& value) {
        const int column = columnOf(pathPrefix, name);
        if (column < 0)
            return; // and with it everything inside the member
        JsonFieldText::write(value, m_cellText);
        m_dataset->setValue(row, column, m_cellText);
        if (value.isObject()) {
            const qsizetype prefixLength = pathPrefix.size();
            pathPrefix += name;
            pathPrefix += QLatin1Char('.');
            fillRow(row, value, pathPrefix);
            pathPrefix.truncate(prefixLength);
        }
    });
}
