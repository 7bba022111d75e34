/*
 * Builds pairs of snapshots by hand and checks what SnapshotChanges::between makes of them: the
 * kind, weight and facts of each change, their order, and the Russian lines the text is made of.
 * Most tests start from active(), a partner in good standing, and edit a copy, so a reported
 * change comes from that edit. Other tests cover cases where silence is right: a failed check, a
 * source not asked, a fact read for the first time. The rest pin the codes changes are stored by
 * and the verdict drawn from a single snapshot.
 */
#include "watchstore/ChangeRecords.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <functional>

// Table rows carry the edit itself as a column value, and addColumn and QFETCH need the function
// type known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::function<void(Snapshot&)>)

// What the watch list says changed between two checks of one number.
class SnapshotChangesTest : public QObject
{
    Q_OBJECT

private:
    // The common starting point. It leaves barringKnown and licencesKnown unset, so neither source
    // takes part in a comparison until a test sets its flag on both sides.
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
        // Unlike taxAddress, this one has a postcode. The two registers spell one place
        // differently, so their strings cannot be matched for plain equality.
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
        // The edit is applied to a fresh active(); the untouched active() is the check before.
        QTest::addColumn<std::function<void(Snapshot&)>>("change");
        QTest::addColumn<QStringList>("expected"); // the lines, heaviest first
        QTest::addColumn<int>("weight");

        using Change = std::function<void(Snapshot&)>;
        // No changes at all still have a heaviest weight: Notice, the lowest, stands for the empty
        // list.
        QTest::newRow("nothing") << Change([](Snapshot&) {}) << QStringList() << int(ChangeWeight::Notice);
        QTest::newRow("liquidation") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("3");
            s.stateText = QStringLiteral("В процессе ликвидации");
        }) << QStringList{QStringLiteral("‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации")}
                                     << int(ChangeWeight::Stop);
        // With the register's text empty, the words after the arrow have to come from state code
        // 4.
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
        // A state that is neither an ending nor bankruptcy gets the plain status line: no lead
        // phrase, no ‼ mark, and Warning instead of Stop.
        QTest::newRow("suspended") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("10");
            s.stateText = QStringLiteral("Приостановлена деятельность");
        }) << QStringList{QStringLiteral("статус ЕГР: Действующий → Приостановлена деятельность")}
                                   << int(ChangeWeight::Warning);
        // The state code goes together with the record, yet one line is expected: the loss of the
        // record must not also be told as a change of state.
        QTest::newRow("gone from the register") << Change([](Snapshot& s) {
            s.registerFound = false;
            s.stateCode.clear();
        }) << QStringList{QStringLiteral("‼ больше не найден в ЕГР")}
                                                << int(ChangeWeight::Stop);
        // The names are set in « » as they are, so a name that ends in a quote of its own gives »»
        // in the line.
        QTest::newRow("rename")
            << Change([](Snapshot& s) { s.name = QStringLiteral("ООО «Лютик»"); })
            << QStringList{QStringLiteral(
                   "переименован: «Общество с ограниченной ответственностью «Ромашка»» → «ООО «Лютик»»")}
            << int(ChangeWeight::Warning);
        QTest::newRow("move") << Change([](Snapshot& s) {
            s.address = QStringLiteral("г. Брест, ул. Советская, д. 1");
        }) << QStringList{QStringLiteral("новый адрес: г. Брест, ул. Советская, д. 1")}
                              << int(ChangeWeight::Warning);
        // The state register's address stays as it was, so the line is marked (МНС) to tell whose
        // address moved.
        QTest::newRow("move seen by the tax register only")
            << Change([](Snapshot& s) { s.taxAddress = QStringLiteral("г. Брест, ул. Советская, д. 1"); })
            << QStringList{QStringLiteral("новый адрес (МНС): г. Брест, ул. Советская, д. 1")}
            << int(ChangeWeight::Warning);
        // Both addresses change and still differ by the postcode 224000. The state register's line
        // is the one kept, and no (МНС) line follows it.
        QTest::newRow("move seen by both registers, said once") << Change([](Snapshot& s) {
            s.address = QStringLiteral("224000, г. Брест, ул. Советская, д. 1");
            s.taxAddress = QStringLiteral("г. Брест, ул. Советская, д. 1");
        }) << QStringList{QStringLiteral("новый адрес: 224000, г. Брест, ул. Советская, д. 1")}
                                                                << int(ChangeWeight::Warning);
        // The state code is still 1 here, so the decision is news by itself and weighs as much as
        // a liquidation under way.
        QTest::newRow("liquidation decision")
            << Change([](Snapshot& s) { s.liquidationDecision = QStringLiteral("Решение № 7 от 01.12.2026"); })
            << QStringList{QStringLiteral("‼ решение о ликвидации: Решение № 7 от 01.12.2026")}
            << int(ChangeWeight::Stop);
        // The old side shows its code alone, the new side its code and name.
        QTest::newRow("another activity") << Change([](Snapshot& s) {
            s.activityCode = QStringLiteral("62010");
            s.activityName = QStringLiteral("Компьютерное программирование");
        }) << QStringList{QStringLiteral("ОКЭД: 46900 → 62010 Компьютерное программирование")}
                                          << int(ChangeWeight::Notice);
        // Events are told apart by id: 101 was there before, so 205 and 206 are new, and their
        // names are taken from the same positions in eventNames. The two lists must therefore stay
        // equally long and in step.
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
        // The edit sets the address before the state, but the Stop line comes first: the order
        // follows weight, not the order of the edits.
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
        // Edits a second copy of active(), so nothing carries over from one row to the next.
        Snapshot after = active();
        change(after);
        const QList<SnapshotChange> changes = SnapshotChanges::between(active(), after);
        // The whole text joins the lines with "; ". For a row without changes both sides are
        // empty.
        QCOMPARE(SnapshotChanges::text(changes), expected.join(QStringLiteral("; ")));
        QCOMPARE(int(SnapshotChanges::heaviest(changes)), weight);
        // Each line is its change's, in the same order.
        QCOMPARE(changes.size(), expected.size());
        // The joined text alone would not show where one change ends and the next begins, so each
        // change is also worded as a list of one.
        for (int i = 0; i < changes.size(); ++i)
            QCOMPARE(SnapshotChanges::text({changes[i]}), expected[i]);
    }

    // A change is kept as the registers' facts, not as its words: the words are made again when shown.
    void changesAreFacts_data()
    {
        QTest::addColumn<std::function<void(Snapshot&)>>("change");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        using Change = std::function<void(Snapshot&)>;
        QTest::newRow("liquidation") << Change([](Snapshot& s) {
            s.stateCode = QStringLiteral("3");
            s.stateText = QStringLiteral("В процессе ликвидации");
        }) << int(ChangeKind::LiquidationStarted)
                                     << int(ChangeWeight::Stop) << QStringLiteral("Действующий")
                                     << QStringLiteral("В процессе ликвидации");
        // The edit leaves stateText in place, yet the after fact must be empty: a partner gone
        // from the register has no state to show.
        QTest::newRow("gone") << Change([](Snapshot& s) {
            s.registerFound = false;
            s.stateCode.clear();
        }) << int(ChangeKind::GoneFromRegister)
                              << int(ChangeWeight::Stop) << QStringLiteral("Действующий") << QString();
        QTest::newRow("rename") << Change([](Snapshot& s) { s.name = QStringLiteral("ООО «Лютик»"); })
                                << int(ChangeKind::Renamed) << int(ChangeWeight::Warning)
                                << QStringLiteral("Общество с ограниченной ответственностью «Ромашка»")
                                << QStringLiteral("ООО «Лютик»");
        // There is no before fact for events. The after fact holds the names of the new ones, one
        // to a line, without event 101, which was known already.
        QTest::newRow("events") << Change([](Snapshot& s) {
            s.eventIds = {QStringLiteral("101"), QStringLiteral("205"), QStringLiteral("206")};
            s.eventNames = {QStringLiteral("26.03.2015 Регистрация"), QStringLiteral("01.12.2026 А"),
                            QStringLiteral("02.12.2026 Б")};
        }) << int(ChangeKind::NewEvents)
                                << int(ChangeWeight::Warning) << QString()
                                << QStringLiteral("01.12.2026 А\n02.12.2026 Б");
        // A record missing from the tax register has no kind of its own: it is a TaxState change
        // with an empty after fact. The tax name and address left in the snapshot must add no
        // second change.
        QTest::newRow("tax register gone") << Change([](Snapshot& s) {
            s.taxFound = false;
            s.taxStatusCode.clear();
            s.taxStatusText.clear();
        }) << int(ChangeKind::TaxState) << int(ChangeWeight::Stop)
                                           << QStringLiteral("Действующий") << QString();
    }

    void changesAreFacts()
    {
        QFETCH(std::function<void(Snapshot&)>, change);
        QFETCH(int, kind);
        QFETCH(int, weight);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Snapshot changed = active();
        change(changed);
        const QList<SnapshotChange> changes = SnapshotChanges::between(active(), changed);
        // Stops the test here on any other count, so changes[0] below is there to read.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(int(changes[0].kind), kind);
        QCOMPARE(int(changes[0].weight), weight);
        QCOMPARE(changes[0].before, before);
        QCOMPARE(changes[0].after, after);
    }

    // The codes kinds and weights are stored by: one each, never another's, read back as themselves.
    void storedCodes()
    {
        QSet<QString> kinds;
        // Walks the kinds by number, which needs ChangeKind to run without gaps from State to
        // Earlier. A kind placed after Earlier would not be tested.
        for (int value = int(ChangeKind::State); value <= int(ChangeKind::Earlier); ++value) {
            const auto kind = static_cast<ChangeKind>(value);
            const QString code = ChangeRecords::code(kind);
            QVERIFY(!code.isEmpty());
            kinds.insert(code);
            QCOMPARE(ChangeRecords::kindFromCode(code), std::optional(kind));
        }
        // The set drops duplicates, so two kinds sharing a code would leave it one short. The sum
        // also needs State to be 0.
        QCOMPARE(kinds.size(), int(ChangeKind::Earlier) + 1);
        // Codes are spelled out here because stored changes hold them: a renamed code would still
        // pass the loop above, but changes stored under the old one could no longer be read.
        QCOMPARE(ChangeRecords::code(ChangeKind::Renamed), QStringLiteral("rename"));
        QCOMPARE(ChangeRecords::code(ChangeKind::Earlier), QStringLiteral("earlier"));
        QSet<QString> weights;
        for (const ChangeWeight weight : {ChangeWeight::Notice, ChangeWeight::Warning, ChangeWeight::Stop}) {
            weights.insert(ChangeRecords::code(weight));
            QCOMPARE(ChangeRecords::weightFromCode(ChangeRecords::code(weight)), std::optional(weight));
        }
        // The inner parentheses keep the commas of the braces from being read as further macro
        // arguments.
        QCOMPARE(weights, (QSet<QString>{QStringLiteral("notice"), QStringLiteral("warning"), QStringLiteral("stop")}));
        // Text that is no code gives no kind at all, not some default kind.
        QCOMPARE(ChangeRecords::kindFromCode(QStringLiteral("переименован")), std::nullopt);
    }

    // A line an earlier version stored as words is shown as it was, marked by its own weight.
    void earlierLineShownAsItWas()
    {
        // An Earlier change keeps its whole line in the after fact and leaves before empty. The ‼
        // is not part of that line: it is added for the Stop weight.
        const QList<SnapshotChange> changes = {
            {ChangeKind::Earlier, ChangeWeight::Stop, QString(), QStringLiteral("налоговый статус: А → Б")},
            {ChangeKind::Earlier, ChangeWeight::Warning, QString(), QStringLiteral("Адрес: 1 → 2")}};
        QCOMPARE(SnapshotChanges::text(changes), QStringLiteral("‼ налоговый статус: А → Б; Адрес: 1 → 2"));
        QCOMPARE(SnapshotChanges::heaviest(changes), ChangeWeight::Stop);
        // Notice has no colour, so callers must be ready for an empty result.
        QCOMPARE(SnapshotChanges::color(ChangeWeight::Notice), std::nullopt);
    }

    // Facts a stored snapshot may lack, as those written before they were read, are no news when they
    // first appear: the decision of a partner already ending, a tax address not had before.
    void factsFirstReadAreNoNews()
    {
        // The state is already 3 and the decision empty, as in a snapshot stored before decisions
        // were read.
        Snapshot before = active();
        before.stateCode = QStringLiteral("3");
        before.stateText = QStringLiteral("В процессе ликвидации");
        before.taxAddress.clear();
        // Copied after the edits above, so the state is the same on both sides and just the two
        // facts below appear. With state 1 before, the same decision would be a Stop change, as
        // the row "liquidation decision" shows.
        Snapshot after = before;
        after.liquidationDecision = QStringLiteral("Решение № 7 от 01.12.2026");
        after.taxAddress = QStringLiteral("г. Минск, ул. Немига, д. 5");
        QVERIFY(SnapshotChanges::between(before, after).isEmpty());
    }

    // Put on or taken off the register of barred suppliers, from the program's copy of it: a change only
    // when both checks had a copy; a snapshot of an earlier version (no barring) or one taken without a
    // copy says nothing.
    void barring_data()
    {
        QTest::addColumn<std::function<void(Snapshot&)>>("was");
        QTest::addColumn<std::function<void(Snapshot&)>>("now");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        using Change = std::function<void(Snapshot&)>;
        // A copy was at hand and did not list the partner. This is not the same as unknown below,
        // where barringKnown stays unset and barred = false means nothing.
        const Change clear = [](Snapshot& s) { s.barringKnown = true; };
        const Change barred = [](Snapshot& s) {
            s.barringKnown = true;
            s.barred = true;
            s.barredSince = QStringLiteral("2026-03-12");
            s.barredGrounds = QStringLiteral("срыв поставки по договору № 5");
        };
        // Barred is false here too: what sets a release apart from clear is the day and the
        // grounds of the release.
        const Change released = [](Snapshot& s) {
            s.barringKnown = true;
            s.releasedOn = QStringLiteral("2026-12-01");
            s.releaseGrounds = QStringLiteral("истёк срок");
        };
        const Change unknown = [](Snapshot&) {};
        // The stored day 2026-03-12 is shown as 12.03.2026.
        const QString put = QStringLiteral(
            "‼ включён в реестр поставщиков, временно не допускаемых к закупкам, с 12.03.2026: срыв поставки по "
            "договору № 5");
        // The after fact is the day and the grounds on two lines. Before is empty, as there was no
        // barring.
        QTest::newRow("put on") << clear << barred << QStringList{put} << QString()
                                << QStringLiteral("2026-03-12\nсрыв поставки по договору № 5");
        // Barred on both sides, but since another day, which makes it a new barring and not the
        // old one going on. The before fact is then the old day, without grounds.
        QTest::newRow("put on again, another barring") << Change([](Snapshot& s) {
            s.barringKnown = true;
            s.barred = true;
            s.barredSince = QStringLiteral("2024-01-10");
        }) << barred << QStringList{put} << QStringLiteral("2024-01-10")
                                                       << QStringLiteral("2026-03-12\nсрыв поставки по договору № 5");
        // Before holds just the day the barring began; its grounds are not repeated. After holds
        // the day and grounds of the release, in the same two-line form as a barring.
        QTest::newRow("taken off") << barred << released
                                   << QStringList{QStringLiteral("исключён из реестра поставщиков, временно не "
                                                                 "допускаемых к закупкам, 01.12.2026: истёк срок")}
                                   << QStringLiteral("2026-03-12") << QStringLiteral("2026-12-01\nистёк срок");
        // The second copy no longer lists the partner, so day and grounds are both empty and the
        // after fact is the bare line break between them. The shown line then ends without a date
        // or a colon.
        QTest::newRow("taken off, no day given") << barred << clear
                                                 << QStringList{QStringLiteral("исключён из реестра поставщиков, "
                                                                               "временно не допускаемых к закупкам")}
                                                 << QStringLiteral("2026-03-12") << QStringLiteral("\n");
        QTest::newRow("still barred") << barred << barred << QStringList() << QString() << QString();
        // The first side never knew, so the barring may be an old one and is not reported as new.
        QTest::newRow("earlier version's snapshot, barred now")
            << unknown << barred << QStringList() << QString() << QString();
        QTest::newRow("no copy now") << barred << unknown << QStringList() << QString() << QString();
        QTest::newRow("no copy before") << unknown << clear << QStringList() << QString() << QString();
    }

    void barring()
    {
        QFETCH(std::function<void(Snapshot&)>, was);
        QFETCH(std::function<void(Snapshot&)>, now);
        QFETCH(QStringList, expected);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Snapshot first = active();
        was(first);
        Snapshot second = active();
        now(second);
        const QList<SnapshotChange> changes = SnapshotChanges::between(first, second);
        QCOMPARE(changes.size(), expected.size());
        for (int i = 0; i < changes.size(); ++i)
            QCOMPARE(SnapshotChanges::text({changes[i]}), expected[i]);
        // In rows that expect no change the before and after columns are mere fillers, and there
        // is no changes[0] to compare them with.
        if (changes.isEmpty())
            return;
        QCOMPARE(changes[0].before, before);
        QCOMPARE(changes[0].after, after);
        // Being barred stops work with a partner; being released is weighed as a plain notice,
        // whatever the grounds.
        QCOMPARE(changes[0].weight,
                 changes[0].kind == ChangeKind::BarredFromProcurement ? ChangeWeight::Stop : ChangeWeight::Notice);
        // Kept as facts, read back as themselves.
        QCOMPARE(Snapshot::fromJson(second.toJson()), second);
    }

    // A check that had no copy of the barred-supplier register, or no answer of the licence register (a
    // pass of the monitor, a register down), keeps what the check before it knew: a barring or a
    // licence that comes between it and the next check is still seen.
    void aSourceNotAskedKeepsTheLastKnown()
    {
        Snapshot first = active();
        first.barringKnown = true;
        first.licencesKnown = true;
        first.licenceIds = {QStringLiteral("77")};
        first.licences = {QStringLiteral("02330/0001\t1 Перевозки")};
        // Stands for a check that reached neither source: both known flags are unset.
        Snapshot middle = active();
        middle.keepUnknownFrom(first);
        // The values are taken over together with their known flags, otherwise the next comparison
        // would skip them.
        QCOMPARE(middle, first);
        QVERIFY(SnapshotChanges::between(first, middle).isEmpty());

        // This check has answers of its own: a barring, and a licence register that holds nothing.
        // keepUnknownFrom must leave both alone. If it filled the empty list with licence 77
        // again, the second change below would vanish.
        Snapshot last = active();
        last.barringKnown = true;
        last.barred = true;
        last.barredSince = QStringLiteral("2026-03-12");
        last.barredGrounds = QStringLiteral("нарушение договора");
        last.licencesKnown = true;
        last.keepUnknownFrom(middle);
        const QList<SnapshotChange> changes = SnapshotChanges::between(middle, last);
        QCOMPARE(changes.size(), 2);
        // Order by weight again: the barring is Stop, the lost licence Warning.
        QCOMPARE(changes[0].kind, ChangeKind::BarredFromProcurement);
        QCOMPARE(changes[1].kind, ChangeKind::LicenceGone);
    }

    // Licences granted or gone, by id, only when both checks had the licence register's answer: one not
    // had ("не получено") is never read as none held ("нет сведений").
    void licences_data()
    {
        QTest::addColumn<bool>("knownBefore");
        QTest::addColumn<QStringList>("idsBefore");
        QTest::addColumn<bool>("knownAfter");
        QTest::addColumn<QStringList>("idsAfter");
        QTest::addColumn<QStringList>("expected");
        const QStringList one = {QStringLiteral("7001")};
        const QStringList two = {QStringLiteral("7001"), QStringLiteral("7002")};
        QTest::newRow("granted") << true << one << true << two
                                 << QStringList{QStringLiteral("новая лицензия: № 39200/0098765 (24 Перевозки)")};
        // An answer with no licences means all are gone. Both go into one line, in its plural
        // wording, and their numbers come from the earlier snapshot, the later one having none.
        QTest::newRow("gone") << true << two << true << QStringList()
                              << QStringList{QStringLiteral("лицензии больше не значатся в реестре: № 02040/0512345 "
                                                            "(11 Медицинская деятельность), № 39200/0098765 (24 "
                                                            "Перевозки)")};
        QTest::newRow("same") << true << two << true << two << QStringList();
        // The id list is as empty as in the row "gone"; knownAfter = false is all that keeps it
        // from being read as two lost licences.
        QTest::newRow("not received now") << true << two << false << QStringList() << QStringList();
        QTest::newRow("not received before") << false << QStringList() << true << two << QStringList();
    }

    void licences()
    {
        QFETCH(bool, knownBefore);
        QFETCH(QStringList, idsBefore);
        QFETCH(bool, knownAfter);
        QFETCH(QStringList, idsAfter);
        QFETCH(QStringList, expected);
        // A licence is kept as its number and its activity with a tab between them, and shown as №
        // number (activity).
        const QHash<QString, QString> lines = {
            {QStringLiteral("7001"), QStringLiteral("02040/0512345\t11 Медицинская деятельность")},
            {QStringLiteral("7002"), QStringLiteral("39200/0098765\t24 Перевозки")}};
        // Fills licences in the order of the ids, since the two lists are matched by position.
        const auto with = [&](bool known, const QStringList& ids) {
            Snapshot snapshot = active();
            snapshot.licencesKnown = known;
            snapshot.licenceIds = ids;
            for (const QString& id : ids)
                snapshot.licences.append(lines.value(id));
            return snapshot;
        };
        const QList<SnapshotChange> changes =
            SnapshotChanges::between(with(knownBefore, idsBefore), with(knownAfter, idsAfter));
        QStringList shown;
        for (const SnapshotChange& change : changes)
            shown << SnapshotChanges::text({change});
        QCOMPARE(shown, expected);
        // A lost licence is a Warning, a granted one a Notice.
        if (!changes.isEmpty())
            QCOMPARE(changes[0].weight,
                     changes[0].kind == ChangeKind::LicenceGone ? ChangeWeight::Warning : ChangeWeight::Notice);
    }

    // A snapshot an earlier version stored has no barring: read as not known.
    void earlierSnapshotKnowsNoBarring()
    {
        // The barring members are absent from this text, so the flags must come from the defaults.
        const Snapshot read = Snapshot::fromJson(R"({"registerFound": true, "stateCode": "1", "failure": ""})");
        QVERIFY(!read.barringKnown);
        QVERIFY(!read.barred);
    }

    // A failed check is never compared: neither against the last good one, nor as the one before.
    void failedCheckIsNoChange()
    {
        Snapshot failed = active();
        failed.failure = QStringLiteral("налоговый реестр: время ожидания истекло");
        // A changed name would give a rename line if the failed snapshot were compared, so the
        // empty result is not there for lack of a difference.
        failed.name = QStringLiteral("другое");
        QVERIFY(SnapshotChanges::between(active(), failed).isEmpty());
        QVERIFY(SnapshotChanges::between(failed, active()).isEmpty());
    }

    void verdicts()
    {
        Snapshot snapshot = active();
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::Active);
        // The edits below build on each other: the code alone decides here, the state text still
        // says Действующий.
        snapshot.stateCode = QStringLiteral("3");
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::Winding);
        // The state code is still 3, so a tax status of L outweighs a liquidation under way.
        snapshot.taxStatusCode = QStringLiteral("L");
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::Closed);
        snapshot = active();
        // The state code 1 is left in place and must not count once the record is not found.
        snapshot.registerFound = false;
        QCOMPARE(WatchCalls::verdictOf(snapshot), Verdict::NotInStateRegister);
    }
};


QTEST_GUILESS_MAIN(SnapshotChangesTest)
#include "tst_snapshotchanges.moc"
