#pragma once

#include "platform/binding/IRESTResponseJSON.h"
#include "platform/json/Json.h"
#include "platform/table/MemTableColumn.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MemTable;
class RestResponse;

// Turns the JSON value of a source into the rows of a MemTable. Each rebuild works on its own copy of
// the source's value (a JsonValue never changes, so the copy shares the parsed document instead of
// duplicating it), closes the table, opens it again with its columns and makes one row per element of
// a top-level array, one row for a top-level object and one empty row for any other value.
class RestResponseDataSetAdapter : public QObject
{
    Q_OBJECT

public:
    explicit RestResponseDataSetAdapter(QObject* parent = nullptr);
    ~RestResponseDataSetAdapter() override;

    void setDataset(MemTable* dataset) { m_dataset = dataset; }
    MemTable* Dataset() const { return m_dataset; }

    // Only a link: the adapter never reads the response.
    void setResponse(RestResponse* response) { m_response = response; }
    RestResponse* Response() const { return m_response; }

    // Lets go of the previous source (unsubscribing from it), keeps the new one, subscribes to it and
    // rebuilds the table from it at once. A null source detaches: the table is closed and so emptied.
    void setResponseJSON(std::shared_ptr<IRESTResponseJSON> source);
    std::shared_ptr<IRESTResponseJSON> ResponseJSON() const { return m_source; }

    // Switching on builds the table only when nothing has been built from the current source yet;
    // after a rebuild it changes nothing. Switching off keeps the table as it is.
    void setActive(bool active);
    bool Active() const { return m_active; }

    // Own field definitions: when there are some, a rebuild gives them to the table as its columns;
    // when there are none the table keeps the columns it was given.
    void setFieldDefs(const QList<MemTableColumn>& fieldDefs) { m_fieldDefs = fieldDefs; }
    const QList<MemTableColumn>& FieldDefs() const { return m_fieldDefs; }

    // Empties the own field definitions only: the table, its rows and the source stay.
    void ResetToDefaults();

    // Settings for deriving columns from an answer. The adapter never derives columns (the table's are
    // fixed), so they are kept for whoever reads them and change no rebuild.
    void setNestedElements(bool on) { m_nestedElements = on; }
    bool NestedElements() const { return m_nestedElements; }
    void setNestedElementsDepth(int depth) { m_nestedElementsDepth = depth; }
    int NestedElementsDepth() const { return m_nestedElementsDepth; }

    // With AutoUpdate on, a change reported by the source rebuilds the table.
    void setAutoUpdate(bool on) { m_autoUpdate = on; }
    bool AutoUpdate() const { return m_autoUpdate; }

    // Rebuilds the table from the current source now.
    void rebuild();

    // The value that the last rebuild worked on; null when there is none.
    const JsonValue* workingValue() const { return m_workingValue ? &*m_workingValue : nullptr; }

    // Calls the handler after every rebuild and after a detach has emptied the table, for as long as
    // the adapter lives.
    void onRebuilt(std::function<void()> handler);

signals:
    // The table's rows have been made anew (or emptied by a detach).
    void rebuilt();

private:
    void sourceChanged();
    void fillTable(const JsonRef& value);
    // The member's path is pathPrefix followed by its name; the prefix is given back as it came.
    void fillRow(int row, const JsonRef& object, QString& pathPrefix);
    int columnOf(QStringView pathPrefix, QStringView name) const;

    MemTable* m_dataset = nullptr;
    RestResponse* m_response = nullptr;
    std::shared_ptr<IRESTResponseJSON> m_source;
    IRESTResponseJSON::JSONChangeSubscription m_subscription = 0;
    std::optional<JsonValue> m_workingValue;
    QList<MemTableColumn> m_fieldDefs;
    QStringList m_columnNames; // the table's, while a rebuild fills it
    QString m_cellText;        // each cell's text on its way into the table
    bool m_active = false;
    bool m_builtFromSource = false;
    bool m_nestedElements = false;
    int m_nestedElementsDepth = 0;
    bool m_autoUpdate = true;
};
