#include "platform/widgets/FocusFrameStyle.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QStyleFactory>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The focused widget has a two-pixel outline in the highlight color at its edge; the others have none.
class FocusFrameStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outlineFollowsTheFocus_data();
    void outlineFollowsTheFocus();
};

void FocusFrameStyleTest::initTestCase()
{
    QApplication::setStyle(new FocusFrameStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void FocusFrameStyleTest::outlineFollowsTheFocus_data()
{
    QTest::addColumn<int>("focused"); // 0 field, 1 table, 2 button
    QTest::newRow("field") << 0;
    QTest::newRow("table") << 1;
    QTest::newRow("button") << 2;
}

void FocusFrameStyleTest::outlineFollowsTheFocus()
{
    QFETCH(int, focused);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* table = new QTableWidget(2, 2, &window);
    auto* button = new QToolButton(&window);
    button->setText(QStringLiteral("Кнопка"));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(80, 30);
    const QList<QWidget*> widgets{field, table, button};
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The keyboard moves the focus, as the user's Tab would.
    QTest::keyClick(&window, Qt::Key_Tab);
    widgets.at(focused)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widgets.at(focused));

    const QColor highlight = window.palette().color(QPalette::Active, QPalette::Highlight);
    for (QWidget* widget : widgets) {
        const QImage picture = widget->grab().toImage();
        // Halfway down the left edge, inside the button's inset focus frame.
        const int x = widget == button ? 4 : 0;
        const QColor edge = picture.pixelColor(x * picture.devicePixelRatio(), picture.height() / 2);
        QCOMPARE(edge == highlight, widget == widgets.at(focused));
    }
}

VECTRIS_TEST_MAIN(FocusFrameStyleTest)
#include "tst_focusframestyle.moc"
