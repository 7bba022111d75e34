#include "watchlist/StoreSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

StoreSettingsDialog::StoreSettingsDialog(const StoreLocation& location, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Хранилище списка"));
    m_kind = new QComboBox(this);
    m_kind->addItem(QStringLiteral("Файл на этом компьютере (SQLite)"));
    m_kind->addItem(QStringLiteral("Общая база команды (PostgreSQL)"));
    m_kind->setCurrentIndex(location.kind == StoreLocation::Kind::Postgres ? 1 : 0);
    m_file = new QLineEdit(location.sqliteFile, this);
    m_file->setPlaceholderText(QStringLiteral("файл программы"));
    m_host = new QLineEdit(location.host, this);
    m_port = new QSpinBox(this);
    m_port->setRange(1, 65535);
    m_port->setValue(location.port);
    m_user = new QLineEdit(location.user, this);
    m_password = new QLineEdit(location.password, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("хранится в системном хранилище паролей"));
    m_database = new QLineEdit(location.database, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &StoreSettingsDialog::updateFields);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Где хранить:"), m_kind);
    form->addRow(QStringLiteral("Файл:"), m_file);
    form->addRow(QStringLiteral("Сервер:"), m_host);
    form->addRow(QStringLiteral("Порт:"), m_port);
    form->addRow(QStringLiteral("Пользователь:"), m_user);
    form->addRow(QStringLiteral("Пароль:"), m_password);
    form->addRow(QStringLiteral("База данных:"), m_database);
    form->addRow(buttons);
    updateFields();
}

void StoreSettingsDialog::updateFields()
{
    const bool shared = m_kind->currentIndex() == 1;
    m_file->setEnabled(!shared);
    for (QWidget* field : {static_cast<QWidget*>(m_host), static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_user),
                           static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_database)})
        field->setEnabled(shared);
}

StoreLocation StoreSettingsDialog::location() const
{
    StoreLocation location;
    location.kind = m_kind->currentIndex() == 1 ? StoreLocation::Kind::Postgres : StoreLocation::Kind::Sqlite;
    location.sqliteFile = m_file->text().trimmed();
    location.host = m_host->text().trimmed();
    location.port = m_port->value();
    location.user = m_user->text().trimmed();
    location.password = m_password->text();
    location.database = m_database->text().trimmed();
    return location;
}
