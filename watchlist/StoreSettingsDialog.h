#pragma once

#include "watchstore/WatchStore.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Хранилище списка": the user's own file, or a PostgreSQL database the team shares, with how the
// connection to it is protected (libpq's sslmode and certificates).
class StoreSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    StoreSettingsDialog(const StoreLocation& location, QWidget* parent = nullptr);

    StoreLocation location() const;

    // The fields, for the tests.
    QComboBox* sslModeChoice() const { return m_sslMode; }
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* rootCertField() const { return m_rootCert; }
    QLineEdit* clientCertField() const { return m_clientCert; }
    QLineEdit* clientKeyField() const { return m_clientKey; }
    // What the chosen protection does not do: the server's identity unchecked, or nothing encrypted.
    QLabel* tlsWarning() const { return m_tlsWarning; }

private:
    void updateFields();
    void updateTlsWarning();
    // A path field with a button that chooses the file.
    QWidget* pathRow(QLineEdit* field, const QString& title);

    QComboBox* m_kind = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_database = nullptr;
    QComboBox* m_sslMode = nullptr;
    QLineEdit* m_rootCert = nullptr;
    QLineEdit* m_clientCert = nullptr;
    QLineEdit* m_clientKey = nullptr;
    QLabel* m_tlsWarning = nullptr;
    QList<QWidget*> m_sharedFields;
};
