#pragma once

#include "watchstore/WatchStore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

// "Хранилище списка": the user's own file, or a PostgreSQL database the team shares.
class StoreSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    StoreSettingsDialog(const StoreLocation& location, QWidget* parent = nullptr);

    StoreLocation location() const;

private:
    void updateFields();

    QComboBox* m_kind = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_database = nullptr;
};
