// The window on a screen scaled to 200 %: the same layout in device-independent pixels, and pictures
// drawn for the screen's pixels, not scaled up from pictures of half the size.
#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

class ScaledWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutInIndependentPixels();
    void picturesAreSharp_data();
    void picturesAreSharp();
};

void ScaledWindowTest::initTestCase()
{
    // When this check fails, Qt Test runs none of the other tests, whose figures hold only at a
    // ratio of 2.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void ScaledWindowTest::layoutInIndependentPixels()
{
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), 2.0);
    // Sizes of widgets are in device-independent pixels: 745 by 682 here covers 1490 by 1364
    // pixels of the screen.
    QCOMPARE(window.size(), QSize(745, 682));
    QCOMPARE(window.HeaderToolBar->height(), 44);
    QCOMPARE(window.TabControl1->tabBar()->tabRect(0).width(), 371);
    QCOMPARE(window.TabControl1->tabBar()->tabRect(1).width(), 372);
    QCOMPARE(window.lookupPage()->Edit1->size(), QSize(161, 41));
    QCOMPARE(window.lookupPage()->Taxpanel->height(), 81 + 392);
}

void ScaledWindowTest::picturesAreSharp_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("logo") << "Image1";
    QTest::newRow("emblem") << "Image3";
}

void ScaledWindowTest::picturesAreSharp()
{
    QFETCH(QString, picture);
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    const QLabel* label = picture == QLatin1String("Image1") ? window.Image1 : window.lookupPage()->Image3;
    const QPixmap pixmap = label->pixmap();
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    // Twice as many pixels as the place it takes, which fits its box.
    const QSizeF place = pixmap.deviceIndependentSize();
    QVERIFY2(place.width() <= label->width() && place.height() <= label->height(),
             qPrintable(QStringLiteral("%1×%2 in %3×%4")
                            .arg(place.width())
                            .arg(place.height())
                            .arg(label->width())
                            .arg(label->height())));
    // The picture must also reach its box in one direction, to within a pixel. In a box of 100 by
    // 50, a picture of 80 by 50 passes by its height, and one of 80 by 40 fails.
    QVERIFY(place.width() >= label->width() - 1 || place.height() >= label->height() - 1);
    // A place of 40 by 30 needs a pixmap of 80 by 60 pixels.
    QCOMPARE(QSizeF(pixmap.size()), place * 2);
}

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is being built, so it has to be set
    // before the next line.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    // Widgets take the default locale when they are created, so it is set before any window
    // exists.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
    ScaledWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledwindow.moc"
