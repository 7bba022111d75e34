#pragma once

#include "watchstore/MailSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Уведомления по почте": where the digest of the list's changes goes — the server and its port, the
// sender, the recipients, the login with its password (kept in the system's keychain, never in the
// file), and the certificate of a company's own authority. The settings file and the keychain are read
// and written, and the trial letter sent, on a thread of the pool: the window keeps answering.
class MailSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MailSettingsDialog(QWidget* parent = nullptr);

private:
    void loaded(const MailSettings& settings);
    MailSettings fromFields() const;
    void chooseCaFile();
    void sendTrial();
    void save();
    // While the settings are read or written, or a letter is on its way: nothing else is asked for.
    void setBusy(bool busy, const QString& status);

    MailSettings m_loaded;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_sender = nullptr;
    QLineEdit* m_recipients = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_caFile = nullptr;
    QPushButton* m_trial = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr; // never busy: closing leaves the work to end unseen
    QLabel* m_status = nullptr;
};
