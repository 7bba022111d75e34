/*
 * Checks the JSON text a Snapshot is stored as. Equal snapshots must give equal text and any
 * difference must show in it, the members must stand in sorted order on one line, and reading the
 * text back must restore the snapshot, its failed state included. Text that is no JSON object must
 * read as a failed snapshot.
 */
#include "WatchTestSupport.h"

#include "watchstore/Snapshot.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class SnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void equalSnapshotsWriteTheSameText()
    {
        const Snapshot a = WatchTest::snapshot(2);
        Snapshot b = WatchTest::snapshot(2);
        QCOMPARE(a, b);
        QCOMPARE(a.toJson(), b.toJson());
        b.eventNames.last() += QLatin1Char(' ');
        QVERIFY(a != b);
        QVERIFY(a.toJson() != b.toJson());
        b = a;
        b.taxFound = false;
        QVERIFY(a != b);
    }

    void membersSorted()
    {
        const QByteArray json = WatchTest::snapshot().toJson();
        QVERIFY(!json.contains('\n'));
        QStringList names = QJsonDocument::fromJson(json).object().keys();
        // A member added to or dropped from the JSON changes this count.
        QCOMPARE(names.size(), 28);
        // QJsonObject sorts its keys too; the text must hold them in that order.
        qsizetype previous = -1;
        for (const QString& name : names) {
            // A missing name gives -1, which fails even against the first previous of -1.
            const qsizetype at = json.indexOf('"' + name.toUtf8() + "\":");
            QVERIFY2(at > previous, qPrintable(name));
            previous = at;
        }
        QVERIFY(json.contains("Ромашка"));
    }

    void readsBack()
    {
        Snapshot barred = WatchTest::snapshot();
        barred.barringKnown = true;
        barred.barred = true;
        barred.barredSince = QStringLiteral("2026-03-12");
        barred.barredGrounds = QStringLiteral("срыв поставки");
        barred.licencesKnown = true;
        barred.licenceIds = {QStringLiteral("7001")};
        barred.licences = {QStringLiteral("02040/0512345\t11 Медицинская деятельность")};
        // The default snapshot covers empty strings, empty lists and unset flags.
        for (const Snapshot& snapshot : {WatchTest::snapshot(), WatchTest::failure(), Snapshot(), barred}) {
            const Snapshot back = Snapshot::fromJson(snapshot.toJson());
            QCOMPARE(back, snapshot);
            QCOMPARE(back.failed(), snapshot.failed());
        }
    }

    void unreadableIsAFailure()
    {
        QVERIFY(Snapshot::fromJson("{not json").failed());
        QVERIFY(Snapshot::fromJson("[]").failed());
        // Members it does not know, or lacks, are passed over.
        const Snapshot partial = Snapshot::fromJson(R"({"name":"ООО «Б»","later":1,"eventIds":["1",2]})");
        QVERIFY(!partial.failed());
        QCOMPARE(partial.name, QStringLiteral("ООО «Б»"));
        // The number 2 is no string: it reads as an empty entry instead of being dropped, so later
        // entries keep their places.
        QCOMPARE(partial.eventIds, QStringList({QStringLiteral("1"), QString()}));
    }
};

QTEST_GUILESS_MAIN(SnapshotTest)

#include "tst_snapshot.moc"
