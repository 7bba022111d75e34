#pragma once

#include <QObject>

class QTableView;

// A table's columns sized anew whenever its viewport changes size (the window's layout sets it after
// the window's resize): a subclass says how, in fit(), and calls watch() at the end of its constructor.
class FittedColumns : public QObject
{
public:
    explicit FittedColumns(QTableView& table);

    virtual void fit() = 0;

protected:
    // Fits the columns now and at each resize from now on.
    void watch();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTableView& m_table;
};
