/*
 * Shows the mail settings in a form, sends a trial letter or saves them, with the slow work run
 * through aside. The constructor starts the reading, and loaded then fills the fields and keeps
 * what was read in m_loaded. sendTrial and save take the new values from fromFields and use
 * m_loaded to find a password kept under the earlier settings. Each task is framed by setBusy:
 * true before it starts, false once its result is back. The work itself uses copies of the
 * settings and touches no widget.
 */
#include "watchlist/MailSettingsDialog.h"

#include "platform/widgets/FileChoice.h"
#include "registers/SettingsFile.h"
#include "watchstore/MailDigest.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThreadPool>

#include <functional>

namespace
{
// Runs `work` on a thread of the pool and hands its result to `done` on the application's thread, unless
// the receiver is gone by then. The work catches its own failures: nothing is thrown across threads.
template <typename Result>
void aside(QObject* receiver, std::function<Result()> work, std::function<void(const Result&)> done)
{
    // Becomes null when the receiver is deleted. Closing and deleting the dialog midway therefore
    // drops only the callback; the work still runs to its end.
    QPointer<QObject> owner(receiver);
    QThreadPool::globalInstance()->start([owner, work = std::move(work), done = std::move(done)] {
        const Result result = work();
        // The receiver is looked at on the application's thread only, where it lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, result, done] {
                // The call is posted to the application object, because the receiver itself may be
                // deleted before the work ends.
                if (owner)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

// Splits at commas and trims each part. "one, , two," gives "one" and "two": the split drops the
// empty end, the check on the trimmed part drops the blank middle.
QStringList addresses(const QString& text)
{
    QStringList list;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            list.append(part.trimmed());
    }
    return list;
}
} // namespace

MailSettingsDialog::MailSettingsDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Уведомления по почте"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("Сводка изменений у контрагентов из списка приходит по почте после "
                                           "каждого обхода, в котором что-то изменилось."),
                            this));
    const auto addLine = [this, form](const char* name, const QString& caption, const QString& hint) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QString::fromLatin1(name));
        line->setPlaceholderText(hint);
        form->addRow(caption, line);
        return line;
    };
    m_server = addLine("server", QStringLiteral("Почтовый сервер:"), QStringLiteral("smtp.example.by"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setRange(1, 65535);
    // Stands only until loaded puts in the port from the settings.
    m_port->setValue(587);
    form->addRow(QStringLiteral("Порт:"), m_port);
    m_sender = addLine("sender", QStringLiteral("Отправитель:"), QStringLiteral("robot@example.by"));
    m_recipients = addLine("recipients", QStringLiteral("Получатели:"), QStringLiteral("адреса через запятую"));
    m_user = addLine("user", QStringLiteral("Пользователь:"), QStringLiteral("пусто — без входа"));
    m_password = addLine("password", QStringLiteral("Пароль:"),
                         QStringLiteral("хранится в системном хранилище паролей; пусто — не менять"));
    m_password->setEchoMode(QLineEdit::Password);
    m_caFile = new QLineEdit(this);
    m_caFile->setObjectName(QStringLiteral("caFile"));
    m_caFile->setPlaceholderText(QStringLiteral("только для сервера с сертификатом своего центра"));
    // The field and the button are children of the dialog itself, not of a wrapper widget, so the
    // parent test in setBusy reaches both.
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    auto* choose = new QPushButton(QStringLiteral("Выбрать…"), this);
    connect(choose, &QPushButton::clicked, this, &MailSettingsDialog::chooseCaFile);
    caRow->addWidget(choose);
    form->addRow(QStringLiteral("Сертификат центра:"), caRow);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    form->addRow(m_status);
    auto* buttons = new QHBoxLayout;
    m_trial = new QPushButton(QStringLiteral("Отправить пробное письмо"), this);
    connect(m_trial, &QPushButton::clicked, this, &MailSettingsDialog::sendTrial);
    buttons->addWidget(m_trial);
    buttons->addStretch(1);
    m_save = new QPushButton(QStringLiteral("Сохранить"), this);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &MailSettingsDialog::save);
    buttons->addWidget(m_save);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    form->addRow(buttons);

    // Comes after all widgets are made: setBusy walks the children that exist now, and one added
    // later would stay enabled during the reading.
    setBusy(true, QStringLiteral("Читаются настройки…"));
    // The settings file is opened inside the work, so opening it happens on the pool's thread as
    // well.
    aside<MailSettings>(
        this, [] { return MailSettings::load(*SettingsFile::open()); },
        [this](const MailSettings& settings) { loaded(settings); });
}

void MailSettingsDialog::loaded(const MailSettings& settings)
{
    // Stays as read while the user edits. If a save writes the file but fails to move the
    // password, the next attempt still knows the old keychain entry. The password field is left
    // empty on purpose of its hint: empty means unchanged.
    m_loaded = settings;
    m_server->setText(settings.server);
    m_port->setValue(settings.port);
    m_sender->setText(settings.sender);
    m_recipients->setText(settings.recipients.join(QStringLiteral(", ")));
    m_user->setText(settings.user);
    m_caFile->setText(settings.caFile);
    setBusy(false, QString());
}

MailSettings MailSettingsDialog::fromFields() const
{
    MailSettings settings;
    settings.server = m_server->text().trimmed();
    settings.port = m_port->value();
    settings.sender = m_sender->text().trimmed();
    settings.recipients = addresses(m_recipients->text());
    settings.user = m_user->text().trimmed();
    // Not trimmed, unlike the other fields: spaces can be part of a password.
    settings.password = m_password->text();
    settings.caFile = m_caFile->text().trimmed();
    return settings;
}

void MailSettingsDialog::chooseCaFile()
{
    const QString path = FileChoice::openFile(this, QStringLiteral("Сертификат удостоверяющего центра"),
                                              QStringLiteral("Сертификаты (*.pem *.crt *.cer);;Все файлы (*)"));
    // An empty path means nothing was chosen, and the field keeps its text.
    if (!path.isEmpty())
        m_caFile->setText(path);
}

void MailSettingsDialog::sendTrial()
{
    // The letter uses the fields as they stand now, saved or not. They are read here because
    // widgets may be used only on the application's thread.
    const MailSettings settings = fromFields();
    if (!settings.isConfigured()) {
        m_status->setText(QStringLiteral("Укажите почтовый сервер, отправителя и хотя бы одного получателя."));
        return;
    }
    setBusy(true, QStringLiteral("Отправляется пробное письмо…"));
    // A local copy for the work to capture, so that it does not read the member from another
    // thread.
    const MailSettings loaded = m_loaded;
    aside<QString>(
        this,
        [settings, loaded] {
            // A typed password is used as it is, and without a user none is looked up. If the
            // settings as read had no user, there is no earlier login to ask for, so the lookup
            // goes by the fields instead.
            MailSettings trial = settings;
            // An empty field keeps the password the keychain has for the settings as they were read.
            if (trial.password.isEmpty() && !trial.user.isEmpty())
                trial.password = loaded.user.isEmpty() ? settings.findPassword() : loaded.findPassword();
            return MailDigest::sendTrial(trial);
        },
        [this, settings](const QString& failure) {
            // An empty text means success. The form is enabled again either way, so the user can
            // correct a field and retry.
            setBusy(false, failure.isEmpty() ? QStringLiteral("Пробное письмо отправлено: %1.")
                                                   .arg(settings.recipients.join(QStringLiteral(", ")))
                                             : failure);
        });
}

void MailSettingsDialog::save()
{
    const MailSettings settings = fromFields();
    const MailSettings loaded = m_loaded;
    setBusy(true, QStringLiteral("Сохраняется…"));
    aside<QString>(
        this,
        [settings, loaded]() -> QString {
            const auto file = SettingsFile::open();
            settings.save(*file);
            // QSettings may put off writing; sync forces it now, so that the status below tells
            // whether this save reached the file.
            file->sync();
            if (file->status() != QSettings::NoError)
                return QStringLiteral("Настройки не сохранены: не удалось записать файл %1.").arg(file->fileName());
            QString password = settings.password;
            // Another server, port or user names another keychain entry: the password moves with them.
            if (password.isEmpty() && !loaded.user.isEmpty() && loaded.keychainKey() != settings.keychainKey()) {
                // Tells a failed read from a password that was simply not there: only the first
                // sets a text and ends with a message, the second goes on with nothing to move.
                QString unread;
                password = loaded.findPassword(&unread);
                if (!unread.isEmpty())
                    return QStringLiteral("Настройки сохранены, но пароль не перенесён: %1. Введите его снова.")
                        .arg(unread);
            }
            // An empty password here means there is nothing new to keep, and without a user there
            // is no login to keep it for. Both count as success, and an unchanged entry is left
            // alone.
            if (password.isEmpty() || settings.user.isEmpty())
                return QString();
            const QString failure = settings.keepPassword(password);
            return failure.isEmpty()
                       ? QString()
                       : QStringLiteral("Настройки сохранены, но пароль не сохранён в системном хранилище паролей: %1")
                             .arg(failure);
        },
        [this](const QString& failure) {
            // The dialog closes only on full success; otherwise it stays open with the fields
            // intact and the reason in the status line.
            setBusy(false, failure);
            if (failure.isEmpty())
                accept();
        });
}

void MailSettingsDialog::setBusy(bool busy, const QString& status)
{
    // findChildren also returns nested widgets, such as the line edit inside the spin box. The
    // parent test leaves those out, as they follow the enabled state of their own parent. The
    // status label stays readable and the cancel button usable.
    for (QWidget* part : findChildren<QWidget*>()) {
        if (part != m_status && part != m_cancel && part->parent() == this)
            part->setEnabled(!busy);
    }
    m_status->setText(status);
}
