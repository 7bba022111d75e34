#pragma once

class MemTable;

// A binding source: the table that fill links read their rows from.
class BindSourceDB
{
public:
    explicit BindSourceDB(MemTable* dataSet = nullptr)
        : m_dataSet(dataSet)
    {
    }

    void setDataSet(MemTable* dataSet) { m_dataSet = dataSet; }
    MemTable* DataSet() const { return m_dataSet; }

private:
    MemTable* m_dataSet;
};
