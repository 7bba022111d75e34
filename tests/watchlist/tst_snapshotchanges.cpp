#include "watchlist/SnapshotChanges.h"
#include "watchlist/WatchCalls.h"

#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(std::function<void(Snapshot&)>)

// What the watch list says changed between two checks of one number.
class SnapshotChangesTest : public QObject
{
    Q_OBJECT

private:
    static Snapshot active()
    {
        Snapshot snapshot;
        snapshot.taxFound = true;
        snapshot.taxStatusCode = QStringLiteral("1");
        snapshot.taxStatusText = QStringLiteral("Действующий");
        snapshot.taxName = QStringLiteral("ООО «Ромашка»");
        snapshot.taxAddress = QStringLiteral("г. Минск, ул. Немига, д. 5");
        snapshot.registerFound = true;
        snapshot.stateCode = QStringLiteral("1");
        snapshot.stateText = QStringLiteral("Действующий");
        snapshot.registered = QStringLiteral("2015-03-26");
        snapshot.name = QStringLiteral("Общество с ограниченной ответственностью «Ромашка»");
        snapshot.address = QStringLiteral("220004, г. Минск, ул. Немига, д. 5");
        snapshot.activityCode = QStringLiteral("46900");
        snapshot.activityName = QStringLiteral("Оптовая торговля");
        snapshot.eventIds = {QStringLiteral("101")};
        snapshot.eventNames = {QStringLiteral("26.03.2015 Регистрация")};
        return snapshot;
    }

private slots:
    void changes_data()
    {
        QTest::addColumn<std::function<void(Snapshot&)>>("change");
        QTest::addColumn<QStringList>("expected"); // the lines, heaviest first
        QTest::addColumn<int>("weight");

        using Change = std::function<void(Snapshot&)>;
        QTest::newRow("nothing") << Change([](Snapshot&) {}) << QStringList() << int(ChangeWeight::Notice);
        QTest::newRow("liquidation") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("3");
            s.stateText = QStringLiteral("В процессе ликвидации");
        }) << QStringList{QStringLiteral("‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации")}
                                     << int(ChangeWeight::Stop);
        QTest::newRow("bankruptcy, text from the code") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("4");
            s.stateText.clear();
        }) << QStringList{QStringLiteral("‼ начато банкротство; статус ЕГР: Действующий → Процедура банкротства")}
                                                        << int(ChangeWeight::Stop);
        QTest::newRow("excluded") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("2");
            s.stateText = QStringLiteral("Исключен из ЕГР");
        }) << QStringList{QStringLiteral("‼ прекратил существование; статус ЕГР: Действующий → Исключен из ЕГР")}
                                  << int(ChangeWeight::Stop);
        QTest::newRow("suspended") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("10");
            s.stateText = QStringLiteral("Приостановлена деятельность");
        }) << QStringList{QStringLiteral("статус ЕГР: Действующий → Приостановлена деятельность")}
                                   << int(ChangeWeight::Warning);
        QTest::newRow("gone from the register") << Change([](Snapshot& s) {
            s.registerFound = false;
            s.stateCode.clear();
        }) << QStringList{QStringLiteral("‼ больше не найден в ЕГР")}
                                                << int(ChangeWeight::Stop);
        QTest::newRow("rename")
            << Change([](Snapshot& s) { s.name = QStringLiteral("ООО «Лютик»"); })
            << QStringList{QStringLiteral(
                   "переименован: «Общество с ограниченной ответственностью «Ромашка»» → «ООО «Лютик»»")}
            << int(ChangeWeight::Warning);
        QTest::newRow("move") << Change([](Snapshot& s) {
            s.address = QStringLiteral("г. Брест, ул. Советская, д. 1");
        }) << QStringList{QStringLiteral("новый адрес: г. Брест, ул. Советская, д. 1")}
                              << int(ChangeWeight::Warning);
        QTest::newRow("move seen by the tax register only")
            << Change([](Snapshot& s) { s.taxAddress = QStringLiteral("г. Брест, ул. Советская, д. 1"); })
            << QStringList{QStringLiteral("новый адрес (МНС): г. Брест, ул. Советская, д. 1")}
            << int(ChangeWeight::Warning);
        QTest::newRow("move seen by both registers, said once") << Change([](Snapshot& s) {
            s.address = QStringLiteral("224000, г. Брест, ул. Советская, д. 1");
            s.taxAddress = QStringLiteral("г. Брест, ул. Советская, д. 1");
        }) << QStringList{QStringLiteral("новый адрес: 224000, г. Брест, ул. Советская, д. 1")}
                                                                << int(ChangeWeight::Warning);
        QTest::newRow("liquidation decision")
            << Change([](Snapshot& s) { s.liquidationDecision = QStringLiteral("Решение № 7 от 01.12.2026"); })
            << QStringList{QStringLiteral("‼ решение о ликвидации: Решение № 7 от 01.12.2026")}
            << int(ChangeWeight::Stop);
        QTest::newRow("another activity") << Change([](Snapshot& s) {
            s.activityCode = QStringLiteral("62010");
            s.activityName = QStringLiteral("Компьютерное программирование");
        }) << QStringList{QStringLiteral("ОКЭД: 46900 → 62010 Компьютерное программирование")}
                                          << int(ChangeWeight::Notice);
        QTest::newRow("new events, named")
            << Change([](Snapshot& s) {
                   s.eventIds = {QStringLiteral("101"), QStringLiteral("205"), QStringLiteral("206")};
                   s.eventNames = {QStringLiteral("26.03.2015 Регистрация"),
                                   QStringLiteral("01.12.2026 Назначение руководителя"),
                                   QStringLiteral("02.12.2026 Изменение места нахождения")};
               })
            << QStringList{QStringLiteral(
                   "новые события: 01.12.2026 Назначение руководителя, 02.12.2026 Изменение места нахождения")}
            << int(ChangeWeight::Warning);
        QTest::newRow("an event gone is no news") << Change([](Snapshot& s) {
            s.eventIds.clear();
            s.eventNames.clear();
        }) << QStringList() << int(ChangeWeight::Notice);
        QTest::newRow("tax register: liquidated") << Change([](Snapshot& s) {
            s.taxStatusCode = QStringLiteral("L");
            s.taxStatusText = QStringLiteral("Ликвидирован");
        }) << QStringList{QStringLiteral("‼ налоговый статус: Действующий → Ликвидирован")}
                                                  << int(ChangeWeight::Stop);
        QTest::newRow("several, heaviest first")
            << Change([](Snapshot& s) {
                   s.address = QStringLiteral("г. Гродно");
                   s.stateCode = QStringLiteral("3");
                   s.stateText = QStringLiteral("В процессе ликвидации");
               })
            << QStringList{QStringLiteral("‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации"),
                           QStringLiteral("новый адрес: г. Гродно")}
            << int(ChangeWeight::Stop);
    }

    void changes()
    {
        QFETCH(std::function<void(Snapshot&)>, change);
        QFETCH(QStringList, expected);
        QFETCH(int, weight);
        Snapshot after = active();
        change(after);
        const QString text = SnapshotChanges::text(SnapshotChanges::between(active(), after));
        QCOMPARE(text, expected.join(QStringLiteral("; ")));
        QCOMPARE(int(SnapshotChanges::weightOf(text)), weight);
    }

    // Facts a stored snapshot may lack, as those written before they were read, are no news when they
    // first appear: the decision of a partner already ending, a tax address not had before.
    void factsFirstReadAreNoNews()
    {
        Snapshot before = active();
        before.stateCode = QStringLiteral("3");
        before.stateText = QStringLiteral("В процессе ликвидации");
        before.taxAddress.clear();
        Snapshot after = before;
        after.liquidationDecision = QStringLiteral("Решение № 7 от 01.12.2026");
        after.taxAddress = QStringLiteral("г. Минск, ул. Немига, д. 5");
        QVERIFY(SnapshotChanges::between(before, after).isEmpty());
    }

    // A failed check is never compared: neither against the last good one, nor as the one before.
    void failedCheckIsNoChange()
    {
        Snapshot failed = active();
        failed.failure = QStringLiteral("налоговый реестр: время ожидания истекло");
        failed.name = QStringLiteral("другое");
        QVERIFY(SnapshotChanges::between(active(), failed).isEmpty());
        QVERIFY(SnapshotChanges::between(failed, active()).isEmpty());
    }

    void verdicts()
    {
        Snapshot snapshot = active();
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::Active);
        snapshot.stateCode = QStringLiteral("3");
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::Winding);
        snapshot.taxStatusCode = QStringLiteral("L");
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::Closed);
        snapshot = active();
        snapshot.registerFound = false;
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::NotInStateRegister);
    }
};


QTEST_GUILESS_MAIN(SnapshotChangesTest)
#include "tst_snapshotchanges.moc"
