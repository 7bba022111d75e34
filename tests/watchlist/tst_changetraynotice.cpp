/*
 * Checks the words the tray shows: the notice about important changes and the progress of a
 * background pass. The notice is tried in two ways, from a known list against the current one and
 * from the result of a pass. The data functions hold the inputs and expected texts, and the test
 * of the same name runs once for each row. Entries are built in memory, with no store and no
 * window.
 */
#include "watchlist/ChangeTrayNotice.h"
#include "watchlist/PassProgressText.h"
#include "watchstore/PassResult.h"
#include "watchstore/SnapshotChanges.h"

#include <QTest>

namespace
{
// The two samples differ in weight, and that is what the tests turn on: this one has to raise a
// notice, while Rename below, a warning, must not.
const SnapshotChange Liquidation{ChangeKind::LiquidationStarted, ChangeWeight::Stop, QStringLiteral("Действующий"),
                                 QStringLiteral("В процессе ликвидации")};
const SnapshotChange Rename{ChangeKind::Renamed, ChangeWeight::Warning, QStringLiteral("А"), QStringLiteral("Б")};
// Two moments a day apart, so that the same change can be found once and then found again.
const QDateTime Earlier(QDate(2026, 12, 16), QTime(3, 0), Qt::UTC);
const QDateTime Later(QDate(2026, 12, 17), QTime(3, 0), Qt::UTC);

// The id also ends the number: id 1 gives 190000001, which the notice shows when the name is
// empty.
WatchEntry entry(qint64 id, const QString& name, const QList<SnapshotChange>& changes, const QDateTime& changedAt,
                 bool seen = false)
{
    WatchEntry made;
    made.id = id;
    made.number = QStringLiteral("19000000%1").arg(id);
    made.name = name;
    made.changes = changes;
    made.changedAt = changedAt;
    made.changeSeen = seen;
    return made;
}

// Gives ids 1 to count, each with one unseen liquidation, so every entry counts as news against an
// empty known list.
QList<WatchEntry> many(int count, const QDateTime& changedAt)
{
    QList<WatchEntry> entries;
    for (int i = 1; i <= count; ++i)
        entries.append(entry(i, QStringLiteral("Фирма %1").arg(i), {Liquidation}, changedAt));
    return entries;
}
} // namespace

class ChangeTrayNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty title means that no notice is expected. An empty text means only that the text is
    // not compared, so rows with a title and no text leave it unchecked.
    void decides_data()
    {
        QTest::addColumn<QList<WatchEntry>>("known");
        QTest::addColumn<QList<WatchEntry>>("now");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        // The rename stands first on purpose: the expected text names the liquidation alone, so
        // the notice has to pick by weight, not by position.
        const WatchEntry stop = entry(1, QStringLiteral("ООО «Закат»"), {Rename, Liquidation}, Later);
        QTest::newRow("new liquidation") << QList<WatchEntry>{entry(1, QStringLiteral("ООО «Закат»"), {}, {}, true)}
                                         << QList<WatchEntry>{stop}
                                         << QStringLiteral("Мои контрагенты: важное изменение у ООО «Закат»")
                                         << QStringLiteral("‼ ") + SnapshotChanges::describe(Liquidation);
        // With nothing known before, whatever is unseen and of stop weight is news.
        QTest::newRow("at open: an unseen liquidation")
            << QList<WatchEntry>{} << QList<WatchEntry>{stop}
            << QStringLiteral("Мои контрагенты: важное изменение у ООО «Закат»") << QString();
        QTest::newRow("already known") << QList<WatchEntry>{stop} << QList<WatchEntry>{stop} << QString() << QString();
        // The same liquidation as in the rows above, but already marked as seen, so it stays
        // silent even though the known list is empty.
        QTest::newRow("seen") << QList<WatchEntry>{}
                              << QList<WatchEntry>{entry(1, QStringLiteral("ООО «Закат»"), {Liquidation}, Later, true)}
                              << QString() << QString();
        QTest::newRow("only a rename") << QList<WatchEntry>{}
                                       << QList<WatchEntry>{entry(1, QStringLiteral("ООО «Б»"), {Rename}, Later)}
                                       << QString() << QString();
        // Only changedAt differs between the two lists, so comparing the changes alone would miss
        // this news. The empty name makes the title fall back to the number.
        QTest::newRow("known liquidation, found again later")
            << QList<WatchEntry>{entry(1, QString(), {Liquidation}, Earlier)}
            << QList<WatchEntry>{entry(1, QString(), {Liquidation}, Later)}
            << QStringLiteral("Мои контрагенты: важное изменение у УНП 190000001") << QString();
        // From two partners on, the title gives a count and the names move to the text.
        QTest::newRow("two partners") << QList<WatchEntry>{} << many(2, Later)
                                      << QStringLiteral("Мои контрагенты: важные изменения у 2 контрагентов")
                                      << QStringLiteral("Фирма 1, Фирма 2");
        // 21 takes the singular noun form in Russian, "контрагента". The text names three partners
        // and counts the rest: 21 - 3 = 18.
        QTest::newRow("twenty-one partners") << QList<WatchEntry>{} << many(21, Later)
                                             << QStringLiteral("Мои контрагенты: важные изменения у 21 контрагента")
                                             << QStringLiteral("Фирма 1, Фирма 2, Фирма 3, и ещё 18");
        // 11 also ends in 1 but takes the plural form, so the last digit alone cannot choose the
        // word. Here 11 - 3 leaves 8.
        QTest::newRow("eleven partners") << QList<WatchEntry>{} << many(11, Later)
                                         << QStringLiteral("Мои контрагенты: важные изменения у 11 контрагентов")
                                         << QStringLiteral("Фирма 1, Фирма 2, Фирма 3, и ещё 8");
    }

    void decides()
    {
        QFETCH(QList<WatchEntry>, known);
        QFETCH(QList<WatchEntry>, now);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const ChangeTrayNotice notice = ChangeTrayNotice::of(known, now);
        QCOMPARE(notice.title, title);
        // isEmpty() has to agree with the title, since callers may ask either one.
        QCOMPARE(notice.isEmpty(), title.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(notice.text, text);
    }

    // A pass in the background stores its checks as the window's own are stored, so its news is told
    // from what the pass found: the stop-level changes only, none when it found none.
    void tellsWhatAPassFound()
    {
        PassResult result;
        PassCheck renamed;
        renamed.id = 1;
        renamed.number = QStringLiteral("190000011");
        renamed.name = QStringLiteral("ООО «Рассвет»");
        renamed.changes = {Rename};
        result.checks.append(renamed);
        // Asked while the result holds the rename alone. The second check is added afterwards to
        // the same result, so the rename is still there when the notice is made.
        QVERIFY(ChangeTrayNotice::ofPass(result).isEmpty());

        // Starts as a copy, so the id, number and name must all be replaced for it to count as
        // another partner.
        PassCheck winding = renamed;
        winding.id = 2;
        winding.number = QStringLiteral("190000022");
        winding.name = QStringLiteral("ЗАО «Сумерки»");
        winding.changes = {Rename, Liquidation};
        result.checks.append(winding);
        const ChangeTrayNotice notice = ChangeTrayNotice::ofPass(result);
        // The title stays in the singular and names one partner although the pass holds two checks
        // with changes.
        QCOMPARE(notice.title, QStringLiteral("Мои контрагенты: важное изменение у ЗАО «Сумерки»"));
        QCOMPARE(notice.text, SnapshotChanges::text({Liquidation}));
    }

    // The tray's tooltip and the window's status line tell how far a pass in the background is.
    void tellsHowFarAPassIs_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("status");
        const QString all = QStringLiteral("Проверяются все номера: ни один ещё не проверялся");
        // With no reason given, the status line is the same as the tooltip, with no full stop or
        // space left at its end.
        QTest::newRow("part of the list")
            << 12 << 40 << QString() << QStringLiteral("Идёт ежедневная проверка: 12 из 40")
            << QStringLiteral("Идёт ежедневная проверка: 12 из 40");
        // The reason is added to the status line after ". ", while the tooltip is never given it.
        QTest::newRow("the whole list") << 0 << 3 << all << QStringLiteral("Идёт ежедневная проверка: 0 из 3")
                                        << QStringLiteral("Идёт ежедневная проверка: 0 из 3. ") + all;
        // The total, not the count done, tells whether a pass is running: 0 of 3 above is a pass
        // that has just begun, 0 of 0 is none.
        QTest::newRow("no pass") << 0 << 0 << QString() << QStringLiteral("Мои контрагенты") << QString();
    }

    void tellsHowFarAPassIs()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, why);
        QFETCH(QString, toolTip);
        QFETCH(QString, status);
        QCOMPARE(PassProgressText::toolTip(done, total), toolTip);
        QCOMPARE(PassProgressText::status(done, total, why), status);
    }
};

// Runs with a QCoreApplication only, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(ChangeTrayNoticeTest)
#include "tst_changetraynotice.moc"
