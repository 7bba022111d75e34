/*
 * Edits a StoreLocation: the constructor copies one into the fields, and location() builds a new
 * one from them, so saving is left to the caller. The kind box drives updateFields, which enables
 * either the file field or everything in m_sharedFields and then refreshes the warning.
 * updateTlsWarning also runs when the mode, the host or the root certificate changes. It judges
 * the result of location(), which is just what the caller would get.
 */
#include "watchlist/StoreSettingsDialog.h"

#include "platform/widgets/FileChoice.h"
#include "storage/StoreTls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace
{
// The choices of protection: libpq's mode and its words; the first is the default (StoreTls::mode).
struct ModeChoice
{
    // Kept as the item's data and returned by location(), so the words shown can change without
    // touching the setting.
    const char* mode;
    const char* text;
};
// The order here is the order in the box.
const ModeChoice modeChoices[] = {
    {"", "Как принято: проверять сервер, если указан корневой сертификат"},
    {"verify-full", "Шифровать и проверять сертификат и имя сервера (verify-full)"},
    {"verify-ca", "Шифровать и проверять сертификат сервера без имени (verify-ca)"},
    {"require", "Шифровать, сервер не проверять (require)"},
    {"prefer", "Шифровать, если сервер умеет (prefer)"},
    {"disable", "Без шифрования (disable)"},
};
} // namespace

StoreSettingsDialog::StoreSettingsDialog(const StoreLocation& location, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Хранилище списка"));
    // The positions carry meaning: 0 is the file, 1 the shared database. updateFields and
    // location() test for index 1, so a reordering has to be made in all these places.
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

    m_sslMode = new QComboBox(this);
    for (const ModeChoice& choice : modeChoices)
        m_sslMode->addItem(QString::fromUtf8(choice.text), QString::fromLatin1(choice.mode));
    // Trimmed and lowered to match the table, so " Require " selects "require".
    const int chosen = m_sslMode->findData(location.sslMode.trimmed().toLower());
    // A mode the file names that the dialog does not offer is kept as it is.
    if (chosen < 0)
        m_sslMode->addItem(location.sslMode, location.sslMode);
    // An unknown mode was just added at the end: after the six offered ones it is the seventh
    // item, at index 6.
    m_sslMode->setCurrentIndex(chosen < 0 ? m_sslMode->count() - 1 : chosen);
    m_rootCert = new QLineEdit(location.sslRootCert, this);
    m_rootCert->setPlaceholderText(QStringLiteral("файл .crt или .pem центра сертификации сервера"));
    m_clientCert = new QLineEdit(location.sslCert, this);
    m_clientCert->setPlaceholderText(QStringLiteral("если сервер требует сертификат клиента"));
    m_clientKey = new QLineEdit(location.sslKey, this);
    m_clientKey->setPlaceholderText(QStringLiteral("ключ к сертификату клиента"));
    m_tlsWarning = new QLabel(this);
    m_tlsWarning->setObjectName(QStringLiteral("StoreTlsWarning"));
    m_tlsWarning->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the fields have their starting values, so that filling them calls no
    // slot while other widgets are still missing.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &StoreSettingsDialog::updateFields);
    connect(m_sslMode, &QComboBox::currentIndexChanged, this, &StoreSettingsDialog::updateTlsWarning);
    connect(m_host, &QLineEdit::textChanged, this, &StoreSettingsDialog::updateTlsWarning);
    connect(m_rootCert, &QLineEdit::textChanged, this, &StoreSettingsDialog::updateTlsWarning);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Где хранить:"), m_kind);
    form->addRow(QStringLiteral("Файл:"), m_file);
    form->addRow(QStringLiteral("Сервер:"), m_host);
    form->addRow(QStringLiteral("Порт:"), m_port);
    form->addRow(QStringLiteral("Пользователь:"), m_user);
    form->addRow(QStringLiteral("Пароль:"), m_password);
    form->addRow(QStringLiteral("База данных:"), m_database);
    form->addRow(QStringLiteral("Шифрование:"), m_sslMode);
    // pathRow also enters the field and its button in m_sharedFields, which is why the certificate
    // fields are absent from the list added below.
    form->addRow(QStringLiteral("Корневой сертификат:"), pathRow(m_rootCert, QStringLiteral("Корневой сертификат")));
    form->addRow(QStringLiteral("Сертификат клиента:"), pathRow(m_clientCert, QStringLiteral("Сертификат клиента")));
    form->addRow(QStringLiteral("Ключ клиента:"), pathRow(m_clientKey, QStringLiteral("Ключ клиента")));
    form->addRow(m_tlsWarning);
    form->addRow(buttons);
    m_sharedFields.append({m_host, m_port, m_user, m_password, m_database, m_sslMode});
    // Runs last: it needs the complete m_sharedFields and the warning label, and no signal has yet
    // set the initial state.
    updateFields();
}

// Puts an existing field and a file button in one row widget, since the form takes a single widget
// per row. The layout makes the row the field's new parent, so field and button are deleted
// together and the button's handler can hold the plain pointer.
QWidget* StoreSettingsDialog::pathRow(QLineEdit* field, const QString& title)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // Without margins the field lines up with those placed in the form directly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    auto* choose = new QPushButton(QStringLiteral("Выбрать…"), row);
    connect(choose, &QPushButton::clicked, this, [this, field, title] {
        const QString path = FileChoice::openFile(
            this, title, QStringLiteral("Сертификаты и ключи (*.crt *.pem *.cer *.key);;Все файлы (*)"));
        // An empty path means nothing was chosen, and the text stays.
        if (!path.isEmpty())
            field->setText(path);
    });
    layout->addWidget(choose);
    // The field and the button are listed, not the row, so updateFields switches them one by one.
    m_sharedFields.append({field, choose});
    return row;
}

void StoreSettingsDialog::updateFields()
{
    const bool shared = m_kind->currentIndex() == 1;
    m_file->setEnabled(!shared);
    // Disabling keeps the text, so changing the kind back and forth loses no entry.
    for (QWidget* field : std::as_const(m_sharedFields))
        field->setEnabled(shared);
    // Called directly, because enabling or disabling fields emits none of the signals that refresh
    // the warning.
    updateTlsWarning();
}

void StoreSettingsDialog::updateTlsWarning()
{
    const StoreLocation chosen = location();
    QString text;
    // For a file the text stays empty and the label hidden, even if the disabled server fields
    // still hold values.
    if (chosen.kind == StoreLocation::Kind::Postgres) {
        // At most one warning is shown, and missing encryption goes first. An unchecked server is
        // mentioned only when the connection leaves this computer.
        if (StoreTls::unencrypted(chosen))
            text = QStringLiteral("Без шифрования список и пароль идут по сети открытым текстом: их может прочитать "
                                  "любой, через чьё оборудование проходит соединение.");
        else if (!StoreTls::checksServer(chosen) && !StoreTls::isThisComputer(chosen.host))
            text = QStringLiteral("Подлинность сервера не проверяется: соединение шифруется, но подменённый сервер "
                                  "программа не отличит от настоящего. Укажите корневой сертификат, которым "
                                  "подписан сертификат сервера.");
    }
    m_tlsWarning->setText(text);
    // A hidden label leaves no blank area in the form.
    m_tlsWarning->setVisible(!text.isEmpty());
}

// Fills every field whichever kind is chosen, so the settings of the kind not in use are handed
// back too.
StoreLocation StoreSettingsDialog::location() const
{
    StoreLocation location;
    location.kind = m_kind->currentIndex() == 1 ? StoreLocation::Kind::Postgres : StoreLocation::Kind::Sqlite;
    location.sqliteFile = m_file->text().trimmed();
    location.host = m_host->text().trimmed();
    location.port = m_port->value();
    location.user = m_user->text().trimmed();
    // Taken as typed, because spaces can belong to a password; the other texts are trimmed.
    location.password = m_password->text();
    location.database = m_database->text().trimmed();
    // Takes the item's data, not its words. For a mode outside the table this is the text the
    // dialog was given, unchanged.
    location.sslMode = m_sslMode->currentData().toString();
    location.sslRootCert = m_rootCert->text().trimmed();
    location.sslCert = m_clientCert->text().trimmed();
    location.sslKey = m_clientKey->text().trimmed();
    return location;
}
