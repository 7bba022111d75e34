/*
 * Sends Enter to a focused widget and compares what happened with what the data row expects. Each
 * row builds its window or dialog afresh, connects the widgets' signals to a log of strings, moves
 * the focus to the named widget and clicks the key there. The log is compared as a whole, so a
 * missing reaction, a second one or one in another order fails the row. The behaviour under test
 * is installed once, before the first row.
 */
#include "platform/widgets/EnterPressesButton.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// A small window with a field, a table and buttons; Enter goes to the focused one.
class EnterPressesButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enterInAWindow_data();
    void enterInAWindow();
    void enterInADialog_data();
    void enterInADialog();
};

void EnterPressesButtonTest::initTestCase()
{
    EnterPressesButton::install();
    EnterPressesButton::install(); // a second time changes nothing
}

void EnterPressesButtonTest::enterInAWindow_data()
{
    // The focused column is a key of the name table in enterInAWindow(); a name that isn't there
    // would give a null target.
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect"); // what the key did, as the window's log tells it

    QTest::newRow("push button, Return") << "push" << int(Qt::Key_Return) << int(Qt::NoModifier) << "push clicked";
    // The keypad's Enter is a key of its own and arrives with KeypadModifier set, so this row
    // fails if any modifier at all is taken as a reason to ignore the key.
    QTest::newRow("push button, keypad Enter")
        << "push" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "push clicked";
    QTest::newRow("tool button") << "tool" << int(Qt::Key_Return) << int(Qt::NoModifier) << "tool clicked";
    // The button starts unchecked, so one press logs "on"; a second press from the same key would
    // add "off" and fail the row.
    QTest::newRow("checkable tool button")
        << "toggle" << int(Qt::Key_Return) << int(Qt::NoModifier) << "toggle clicked on";
    // An empty effect stands for an empty log: nothing may have reacted.
    QTest::newRow("Ctrl+Return is not Enter") << "push" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "";
    QTest::newRow("field keeps its Enter") << "field" << int(Qt::Key_Return) << int(Qt::NoModifier) << "field return";
    QTest::newRow("table keeps its Enter")
        << "table" << int(Qt::Key_Return) << int(Qt::NoModifier) << "table activated";
}

void EnterPressesButtonTest::enterInAWindow()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* table = new QTableWidget(2, 2, &window);
    auto* push = new QPushButton(QStringLiteral("Кнопка"), &window);
    auto* tool = new QToolButton(&window);
    auto* toggle = new QToolButton(&window);
    toggle->setCheckable(true);
    // A tool button by itself takes the focus by Tab only; the same policy for all five keeps the
    // rows alike.
    for (QWidget* widget : std::initializer_list<QWidget*>{field, table, push, tool, toggle}) {
        widget->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(widget);
    }
    QStringList log;
    connect(push, &QPushButton::clicked, this, [&] { log << QStringLiteral("push clicked"); });
    connect(tool, &QToolButton::clicked, this, [&] { log << QStringLiteral("tool clicked"); });
    connect(toggle, &QToolButton::clicked, this,
            [&](bool on) { log << (on ? QStringLiteral("toggle clicked on") : QStringLiteral("toggle clicked off")); });
    connect(field, &QLineEdit::returnPressed, this, [&] { log << QStringLiteral("field return"); });
    // A table reports an activation only for a valid current item, so without this the table's row
    // would log nothing.
    table->setCurrentCell(0, 0);
    connect(table, &QTableWidget::activated, this, [&] { log << QStringLiteral("table activated"); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus goes to a widget only in an active window, and activation may arrive late. That is why
    // the focus is polled below rather than compared once.
    window.activateWindow();
    const QHash<QString, QWidget*> widgets{
        {"push", push}, {"tool", tool}, {"toggle", toggle}, {"field", field}, {"table", table}};
    QWidget* target = widgets.value(focused);
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // Sends both the press and the release, so a button that clicks on either of them has finished
    // by the next line.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log, effect.isEmpty() ? QStringList() : QStringList{effect});
    // A button pressed by the key must also be released again; one left down would look stuck
    // though its click was logged.
    QVERIFY(!push->isDown() && !tool->isDown() && !toggle->isDown());
}

// A dialog's Enter stays the dialog's: a field presses the default button, a focused push button presses
// itself, once; a focused tool button presses itself rather than the default.
void EnterPressesButtonTest::enterInADialog_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("effect");
    // The acceptance comes first: the button box connected to the button's click when it made the
    // button, before this test did, and slots run in the order of connection. The dialog is
    // therefore accepted before "ok clicked" is logged.
    QTest::newRow("field") << "field" << QStringList{"accepted", "ok clicked"};
    // The other button has the action role, which doesn't accept the dialog, so an "accepted" or
    // "ok clicked" here would mean that Enter reached the default button too.
    QTest::newRow("other push button") << "other" << QStringList{"other clicked"};
    QTest::newRow("tool button") << "tool" << QStringList{"tool clicked"};
}

void EnterPressesButtonTest::enterInADialog()
{
    QFETCH(QString, focused);
    QFETCH(QStringList, effect);

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(&dialog);
    auto* tool = new QToolButton(&dialog);
    tool->setFocusPolicy(Qt::StrongFocus);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QPushButton* other = buttons->addButton(QStringLiteral("Другое"), QDialogButtonBox::ActionRole);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Makes OK the target of an Enter that the focused widget leaves to the dialog, which is what
    // the field's row relies on.
    ok->setDefault(true);
    layout->addWidget(field);
    layout->addWidget(tool);
    layout->addWidget(buttons);
    QStringList log;
    connect(ok, &QPushButton::clicked, this, [&] { log << QStringLiteral("ok clicked"); });
    connect(other, &QPushButton::clicked, this, [&] { log << QStringLiteral("other clicked"); });
    connect(tool, &QToolButton::clicked, this, [&] { log << QStringLiteral("tool clicked"); });
    // The box only emits a signal; this connection turns it into the dialog's own acceptance,
    // which the log records.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(&dialog, &QDialog::accepted, this, [&] { log << QStringLiteral("accepted"); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    const QHash<QString, QWidget*> widgets{{"field", field}, {"other", other}, {"tool", tool}};
    QWidget* target = widgets.value(focused);
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // Acceptance hides the dialog but doesn't delete it, as it lives on the stack, so the widgets
    // are still there for the comparison.
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(log, effect);
}

VECTRIS_TEST_MAIN(EnterPressesButtonTest)
#include "tst_enterpressesbutton.moc"
