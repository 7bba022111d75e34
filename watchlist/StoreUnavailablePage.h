#pragma once

#include <QWidget>

class QLabel;

// What the watch list's window shows instead of the list while its store cannot be had: why, and
// "Обновить" to try again at once rather than at the list's own next try.
class StoreUnavailablePage : public QWidget
{
    Q_OBJECT

public:
    explicit StoreUnavailablePage(QWidget* parent = nullptr);

    // Why the list is not shown; `retrying` when the list tries again by itself.
    void tell(const QString& reason, bool retrying);
    QLabel* reason() const { return m_reason; }

signals:
    void retryAsked();

private:
    QLabel* m_reason = nullptr;
};
