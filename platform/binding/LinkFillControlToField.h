#pragma once

#include "platform/binding/FillExpression.h"

#include <QList>
#include <QObject>
#include <QString>

class BindSourceDB;
class FillTarget;
class RestResponseDataSetAdapter;

// Fills a list (a FillTarget) from the rows of the table behind a binding source: one item per row, in table
// order, the item's own text from the display column and its objects from the fill expressions.
class LinkFillControlToField : public QObject
{
    Q_OBJECT

public:
    explicit LinkFillControlToField(QObject* parent = nullptr);

    void setDataSource(BindSourceDB* source) { m_source = source; }
    BindSourceDB* DataSource() const { return m_source; }
    void setControl(FillTarget* control) { m_control = control; }
    FillTarget* Control() const { return m_control; }

    // With AutoFill on, every rebuild of the table by an attached adapter refills the list.
    void setAutoFill(bool on) { m_autoFill = on; }
    bool AutoFill() const { return m_autoFill; }

    void setFillDisplayFieldName(const QString& column) { m_displayField = column; }
    const QString& FillDisplayFieldName() const { return m_displayField; }

    void setFillExpressions(const QList<FillExpression>& expressions) { m_expressions = expressions; }
    const QList<FillExpression>& FillExpressions() const { return m_expressions; }

    // Empties the list and makes it anew from the table; a closed table leaves it empty. A column or
    // object that does not exist is left out. Every object starts with its layout color.
    void refill();

    // Refills after every rebuild of the adapter's table while AutoFill is on. The connection ends
    // when either side is destroyed.
    void attachTo(RestResponseDataSetAdapter* adapter);

private:
    void tableRebuilt();

    BindSourceDB* m_source = nullptr;
    FillTarget* m_control = nullptr;
    bool m_autoFill = true;
    QString m_displayField;
    QList<FillExpression> m_expressions;
};
