/*
 * Works the mail settings dialog the way a user does: it finds fields by object name and buttons
 * by caption, types, clicks and waits for the outcome. What was kept is then read back through
 * MailSettings and the settings file, and what was sent is read from the loopback server. The
 * tests share one settings file, so its mail group is emptied before each of them. The dialog
 * finishes its work later than the click, so results are read only after a signal or a button's
 * state shows the end.
 */
#include "registers/SettingsFile.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/SmtpLoopbackServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPki.h"
#include "watchlist/MailSettingsDialog.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/MailSettings.h"
#include "watchstore/WatchList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

namespace
{
const QString User = QStringLiteral("robot");
const QString Password = QStringLiteral("пароль робота");

// Gives null when no child has both this type and this object name, so renaming a field in the
// dialog breaks the tests here.
template <typename Field>
Field* field(const QWidget& dialog, const char* name)
{
    return dialog.findChild<Field*>(QString::fromLatin1(name));
}

// The caption has to match exactly. The first match wins, and null means there is none.
QPushButton* button(const QWidget& dialog, const QString& text)
{
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void fill(QWidget& dialog, const char* name, const QString& text)
{
    QLineEdit* edit = field<QLineEdit>(dialog, name);
    // On failure this macro returns from fill() only; the calling test goes on with its next line.
    QVERIFY2(edit, name);
    edit->setText(text);
}
} // namespace

// "Уведомления…" of the watch list's window: the [mail] settings read and written off the window's
// thread, the password in the keychain, and a trial letter to the loopback server over STARTTLS.
class MailSettingsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_pki.make(QStringLiteral("http://127.0.0.1:1")), qPrintable(m_pki.error())); }
    // Runs before each test and each data row. Removing the group takes all its keys with it, so
    // no row sees what an earlier one saved.
    void init() { SettingsFile::open()->remove(QStringLiteral("mail")); }

    void theWindowOpensIt()
    {
        // The order of declaration matters: the window uses the list and the list's settings point
        // to this server, so they have to be destroyed in reverse order.
        LoopbackServer registers;
        StoreLocation location;
        location.sqliteFile = m_folder.filePath(QStringLiteral("watch.sqlite"));
        WatchList list(loopbackSettings(registers), location);
        WatchListWindow window(list);
        QPushButton* open = button(window, QStringLiteral("Уведомления…"));
        QVERIFY(open);
        open->click();
        // Found through the window, so the dialog has to be its child.
        auto* dialog = window.findChild<MailSettingsDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->reject();
    }

    void readsAndKeepsTheSettings()
    {
        {
            // The block ends this object's life before the dialog is made, so the values are
            // written out by the time the dialog reads them.
            const auto file = SettingsFile::open();
            file->setValue(QStringLiteral("mail/server"), QStringLiteral("mail.example.test"));
            file->setValue(QStringLiteral("mail/port"), 2525);
            file->setValue(QStringLiteral("mail/sender"), QStringLiteral("robot@example.test"));
            file->setValue(QStringLiteral("mail/recipients"), QStringLiteral("a@example.test, b@example.test"));
        }
        MailSettingsDialog dialog;
        // Only the first field is waited for. The others are compared at once, so the dialog has
        // to fill them all in one step.
        QTRY_COMPARE(field<QLineEdit>(dialog, "server")->text(), QStringLiteral("mail.example.test"));
        QCOMPARE(field<QSpinBox>(dialog, "port")->value(), 2525);
        QCOMPARE(field<QLineEdit>(dialog, "sender")->text(), QStringLiteral("robot@example.test"));
        QCOMPARE(field<QLineEdit>(dialog, "recipients")->text(), QStringLiteral("a@example.test, b@example.test"));

        // The port is left alone, and the 2525 checked after saving shows that an untouched field
        // keeps its value.
        fill(dialog, "server", QStringLiteral("smtp.company.test"));
        fill(dialog, "recipients", QStringLiteral("buh@company.test"));
        fill(dialog, "user", User);
        fill(dialog, "password", Password);
        fill(dialog, "caFile", m_pki.rootFile());
        // Set up before the click, so an acceptance that comes during the click is caught too; the
        // wait below is needed only if none has come yet.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        button(dialog, QStringLiteral("Сохранить"))->click();
        QVERIFY(!accepted.isEmpty() || accepted.wait(20000));

        const auto file = SettingsFile::open();
        const MailSettings kept = MailSettings::load(*file);
        QCOMPARE(kept.server, QStringLiteral("smtp.company.test"));
        QCOMPARE(kept.port, 2525);
        QCOMPARE(kept.recipients, QStringList{QStringLiteral("buh@company.test")});
        QCOMPARE(kept.user, User);
        QCOMPARE(kept.caFile, m_pki.rootFile());
        QCOMPARE(kept.findPassword(), Password);
        // Never in the file.
        for (const QString& key : file->allKeys())
            QVERIFY2(!file->value(key).toString().contains(Password), qPrintable(key));
    }

    void trialLetter_data()
    {
        QTest::addColumn<bool>("ownAuthority");
        // With the test root given as the CA file the letter arrives. Without it the server's
        // certificate has no known issuer, and the trial has to fail.
        QTest::newRow("the company's authority") << true;
        QTest::newRow("the system's store alone") << false;
    }

    void trialLetter()
    {
        QFETCH(bool, ownAuthority);
        SmtpLoopbackServer smtp({m_pki.serverKey(), m_pki.chainFile()}, User, Password);
        QVERIFY2(smtp.isListening(), qPrintable(smtp.error()));
        MailSettingsDialog dialog;
        QPushButton* trial = button(dialog, QStringLiteral("Отправить пробное письмо"));
        QVERIFY(trial);
        // Waits until the dialog is ready, since settings that load late could replace what is
        // typed below.
        QTRY_VERIFY(trial->isEnabled());
        fill(dialog, "server", QStringLiteral("localhost"));
        field<QSpinBox>(dialog, "port")->setValue(smtp.port());
        fill(dialog, "sender", QStringLiteral("robot@example.test"));
        fill(dialog, "recipients", QStringLiteral("buh@example.test"));
        fill(dialog, "user", User);
        fill(dialog, "password", Password);
        fill(dialog, "caFile", ownAuthority ? m_pki.rootFile() : QString());
        QLabel* status = field<QLabel>(dialog, "status");
        QVERIFY(status);
        trial->click();
        // The button being enabled again marks the end of the trial. This works only because the
        // click disables it at once; otherwise the wait would end before the letter was sent.
        QTRY_VERIFY_WITH_TIMEOUT(trial->isEnabled(), 30000);
        QCOMPARE(smtp.messages().size(), ownAuthority ? 1 : 0);
        if (ownAuthority) {
            QCOMPARE(smtp.messages().first().value(QStringLiteral("subject")).toString(),
                     QStringLiteral("Мои контрагенты: пробное письмо"));
            QVERIFY2(status->text().contains(QStringLiteral("отправлено")), qPrintable(status->text()));
        } else {
            // The status has to name the certificate as the cause, so that the user can tell it
            // from a wrong password or server.
            QVERIFY2(status->text().contains(QStringLiteral("сертификат")), qPrintable(status->text()));
        }
        // A trial keeps nothing.
        QCOMPARE(MailSettings::load(*SettingsFile::open()).server, QString());
    }

private:
    TestPki m_pki;
    // Holds the watch list's database and is deleted together with the test object.
    QTemporaryDir m_folder;
};

VECTRIS_TEST_MAIN(MailSettingsDialogTest)
#include "tst_mailsettingsdialog.moc"
