/*
 * Runs the real watch check against a loopback server and compares the snapshots it makes, so a
 * change is tested from the registers' raw answers through to the line shown. CheckAnswers holds
 * what the server replies; a test row patches a copy of it. checked() serves such a set, runs one
 * check of the number and returns the snapshot, and SnapshotChanges::between then compares two of
 * them. Barred suppliers take another way: their rows are served as a page, from which a local
 * copy is filled that the check reads.
 */
#include "registers/RegisterService.h"
#include "registers/ServiceAddresses.h"
#include "storage/BarredCopy.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchChecker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// The bodies the registers answer one check with, by call, and the tax register's record.
struct CheckAnswers
{
    // Keyed by the number of the RegisterCall. An empty body stands for no data and is served as
    // status 204.
    QMap<int, QByteArray> bodies;
    QByteArray tax;
    // The rows of the register of barred suppliers' one page; the check has no copy without.
    std::optional<QByteArray> barredRows;
    // The licence register's answer.
    LoopbackServer::Reply licences = LoopbackServer::text(EntityAnswers::licenceBody(), "application/json");
};

using Patch = std::function<void(CheckAnswers&)>;
// Needed for the test tables, which take patches and optional rows as column values.
Q_DECLARE_METATYPE(Patch)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace
{
// The licence and barred-supplier rows in the tests below name this number too; a row with another
// number must not touch the snapshot.
const QString Number = QStringLiteral("192500022");

CheckAnswers answersOf(EntityAnswers::Kind kind)
{
    CheckAnswers answers;
    // Steps through the calls by number, so ShortInfo to Events must follow one another without
    // gaps in the enum.
    for (int call = int(RegisterCall::ShortInfo); call <= int(RegisterCall::Events); ++call)
        answers.bodies[call] = EntityAnswers::registerBody(RegisterCall(call), {kind, EntityAnswers::Shape::Arrays});
    answers.tax = EntityAnswers::taxBody(kind);
    return answers;
}

// Changes the rows in force of a call's answer (a row without marks, as the short card's, is one).
void changeCurrent(CheckAnswers& answers, RegisterCall call, const std::function<void(QJsonObject&)>& change)
{
    QJsonArray rows = QJsonDocument::fromJson(answers.bodies[int(call)]).array();
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        QJsonObject object = row->toObject();
        // A missing mark counts as "+", in force. Rows with any other mark are past ones and keep
        // their values, so a patch changes the current fact and not its history.
        if (object.value(QStringLiteral("cact")).toString(QStringLiteral("+")) != u"+")
            continue;
        // toObject() gives a copy, so the changed object has to be put back into the array.
        change(object);
        *row = object;
    }
    answers.bodies[int(call)] = QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Replaces the text of the first such element and leaves the rest of the record alone. For
// <VPADRES> the opening tag is 9 characters long, so the new text starts 9 after its position. The
// element must be in the record, and the value goes in as it is, so it must need no XML escaping.
void changeTax(CheckAnswers& answers, const char* element, const QString& value)
{
    QString xml = QString::fromUtf8(answers.tax);
    const QString open = QStringLiteral("<%1>").arg(QLatin1String(element));
    const QString close = QStringLiteral("</%1>").arg(QLatin1String(element));
    const qsizetype from = xml.indexOf(open) + open.size();
    xml.replace(from, xml.indexOf(close) - from, value);
    answers.tax = xml.toUtf8();
}

void changeState(CheckAnswers& answers)
{
    // Both cards carry the state, so both are changed, or the answers of one check would
    // contradict each other.
    for (const RegisterCall call : {RegisterCall::ShortInfo, RegisterCall::BaseInfo}) {
        changeCurrent(answers, call, [](QJsonObject& row) {
            row.insert(QStringLiteral("nsi00219"),
                       QJsonObject{{"nksost", 3}, {"vnsostk", QStringLiteral("В процессе ликвидации")}});
        });
    }
}
} // namespace

// Snapshots made by the watch check's own calls against loopback answers, read by the one partner reader:
// every kind of change the watch list reports fires from what the registers answer.
class SnapshotPartnerTest : public QObject
{
    Q_OBJECT

private:
    // One watch check of the number against a server answering these bodies.
    static Snapshot checked(const CheckAnswers& answers, QList<QByteArray>* askedPaths = nullptr)
    {
        // Server, service, copy and checker live for one call, so two checks share nothing but the
        // answers passed in.
        LoopbackServer server;
        const ServiceAddresses addresses(loopbackSettings(server));
        for (auto body = answers.bodies.cbegin(); body != answers.bodies.cend(); ++body) {
            // The path is cut from the full address the program itself builds, so the server
            // listens exactly where the check will ask.
            const QByteArray path =
                addresses.registerCall(RegisterCall(body.key()), Number).mid(server.baseUrl().size()).toUtf8();
            server.on(path, body->isEmpty() ? LoopbackServer::status(204, "No Content")
                                            : LoopbackServer::text(*body, "application/json;charset=UTF-8"));
        }
        server.on("/grp/getData", LoopbackServer::text(answers.tax, "text/xml; charset=UTF-8"));
        server.on("/api/licenses/getAllPaged", answers.licences);
        auto service = std::make_shared<RegisterService>(loopbackSettings(server));
        // Declared before the copy, so it is destroyed after it: the folder is not removed while
        // the copy still uses the file.
        QTemporaryDir folder;
        std::unique_ptr<BarredCopy> copy;
        // Without rows the pointer stays null and the checker runs with no copy, which must give
        // barringKnown = false. Rows that name other numbers are a different case: a copy that
        // knows the number is not barred.
        if (answers.barredRows) {
            // The rows are wrapped into a single page; totalPages 1 tells the reader there is no
            // more to fetch.
            server.on("/directory/api/v1/locked_suppliers/page",
                      LoopbackServer::text("{\"content\": [" + *answers.barredRows + "], \"totalPages\": 1}",
                                           "application/json"));
            StoreLocation location;
            location.sqliteFile = folder.filePath(QStringLiteral("copy.sqlite"));
            copy = std::make_unique<BarredCopy>(service, [location] { return location; });
        }
        WatchChecker checker(loopbackSettings(server), nullptr, service, copy.get());
        Snapshot snapshot;
        // Set beforehand, so that a check that reports nothing returns a failed snapshot and not
        // an empty one that looks like an answer.
        snapshot.failure = QStringLiteral("no check ended");
        QObject::connect(&checker, &WatchChecker::checked,
                         [&snapshot](qint64, const QDateTime&, const Snapshot& made) { snapshot = made; });
        // Connected before check() is called, so a signal sent during that call is counted as
        // well.
        QSignalSpy ended(&checker, &WatchChecker::runningChanged);
        checker.check({WatchTarget{1, Number}});
        // The running state is asked first because wait() looks for a further signal: had the
        // check ended already, it would sit out the 30 seconds. On a timeout the prepared failure
        // is returned.
        if (checker.isRunning() && !ended.wait(30000))
            return snapshot;
        if (askedPaths) {
            for (const RecordedRequest& request : server.requests())
                askedPaths->append(request.path());
        }
        return snapshot;
    }

private slots:
    // The check asks the short card for the name and the base card for the liquidation decision.
    void checkAsksBothCards()
    {
        QList<QByteArray> paths;
        const Snapshot snapshot = checked(answersOf(EntityAnswers::Kind::InLiquidation), &paths);
        // Ties the number the program states to the requests the server really got. No barred rows
        // are given here, so the copy's page is not among them.
        QCOMPARE(paths.size(), WatchCalls::callsPerNumber());
        QCOMPARE(paths.size(), 7);
        QVERIFY(!snapshot.failed());
        QCOMPARE(snapshot.liquidationDecision, QStringLiteral("Решение № 17 от 15.09.2025"));
        QCOMPARE(snapshot.stateCode, QStringLiteral("3"));
        QCOMPARE(snapshot.name, EntityAnswers::facts({EntityAnswers::Kind::InLiquidation}).fullName);
        // This is the tax register's spelling, without the postcode and country that the state
        // register's address has.
        QCOMPARE(snapshot.taxAddress, QStringLiteral("г. Минск, ул. Солнечная, д. 17, корп. 2, офис 301"));
        QCOMPARE(snapshot.registered, QStringLiteral("2009-01-20"));
        QCOMPARE(snapshot.activityCode, QStringLiteral("49410"));
        QCOMPARE(snapshot.eventIds.size(), 9);
        // The licences of the number's own, by id, with their numbers and activities.
        QVERIFY(snapshot.licencesKnown);
        // The fixture's answer also lists licence 7003 of another holder, 192500099, which must be
        // left out.
        QCOMPARE(snapshot.licenceIds, QStringList({QStringLiteral("7001"), QStringLiteral("7002")}));
        QCOMPARE(snapshot.licences.value(1), QStringLiteral("39200/0098765\t24 Перевозки"));
    }

    void changesFire_data()
    {
        QTest::addColumn<Patch>("patch");
        QTest::addColumn<QStringList>("expected"); // the lines, heaviest first

        const EntityAnswers::Facts legal = EntityAnswers::facts();
        // Two separate checks with the same answers must give no change, so nothing that differs
        // from run to run may show up as one.
        QTest::newRow("same answers") << Patch([](CheckAnswers&) {}) << QStringList();
        QTest::newRow("state") << Patch(changeState)
                               << QStringList{QStringLiteral(
                                      "‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации")};
        // Patched in the base card alone: the state stays Действующий, so the decision is the one
        // line.
        QTest::newRow("liquidation decision") << Patch([](CheckAnswers& answers) {
            changeCurrent(answers, RegisterCall::BaseInfo, [](QJsonObject& row) {
                row.insert(QStringLiteral("vnrlkv"), QStringLiteral("Решение № 21 от 10.12.2026"));
            });
        }) << QStringList{QStringLiteral("‼ решение о ликвидации: Решение № 21 от 10.12.2026")};
        const QString renamed = QStringLiteral("Общество с ограниченной ответственностью \"Родник Холдинг\"");
        // The name is read from the short card. Its straight quotes are kept inside the « » of the
        // line.
        QTest::newRow("rename") << Patch([renamed](CheckAnswers& answers) {
            changeCurrent(answers, RegisterCall::ShortInfo,
                          [renamed](QJsonObject& row) { row.insert(QStringLiteral("vnaim"), renamed); });
        })
                                << QStringList{QStringLiteral("переименован: «") + legal.fullName
                                               + QStringLiteral("» → «") + renamed + QStringLiteral("»")};
        // Street and house alone change; postcode, building and office come from the fixture's
        // row, and the line shows the address put together again. The tax address is left as it
        // was and adds nothing.
        QTest::newRow("move")
            << Patch([](CheckAnswers& answers) {
                   changeCurrent(answers, RegisterCall::Address, [](QJsonObject& row) {
                       row.insert(QStringLiteral("vulitsa"), QStringLiteral("Заводская"));
                       row.insert(QStringLiteral("vdom"), QStringLiteral("9"));
                   });
               })
            << QStringList{
                   QStringLiteral("новый адрес: 220089, Беларусь, г. Минск, ул. Заводская, д. 9, корп. 2, офис 301")};
        QTest::newRow("move seen by the tax register only") << Patch([](CheckAnswers& answers) {
            changeTax(answers, "VPADRES", QStringLiteral("г. Минск, ул. Заводская, д. 9"));
        }) << QStringList{QStringLiteral("новый адрес (МНС): г. Минск, ул. Заводская, д. 9")};
        // The time is 21:00 UTC on 15 December, which is midnight of the 16th in Minsk, so the
        // line must say 16.12.2026. The row has no mark and counts as in force.
        QTest::newRow("new event") << Patch([](CheckAnswers& answers) {
            QJsonArray rows = QJsonDocument::fromJson(answers.bodies[int(RegisterCall::Events)]).array();
            rows.append(QJsonObject{{"ngr04004", 5010},
                                    {"nsi00223", QJsonObject{{"nkop", 21700}, {"vnop", "Назначение руководителя"}}},
                                    {"dfrom", "2026-12-15T21:00:00.000+00:00"}});
            answers.bodies[int(RegisterCall::Events)] = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        }) << QStringList{QStringLiteral("новые события: 16.12.2026 Назначение руководителя")};
        // The code and its text are separate elements and are changed together; the line takes its
        // words from the text.
        QTest::newRow("tax state") << Patch([](CheckAnswers& answers) {
            changeTax(answers, "CKODSOST", QStringLiteral("M"));
            changeTax(answers, "VKODS", QStringLiteral("В процессе ликвидации"));
        }) << QStringList{QStringLiteral("‼ налоговый статус: Действующий → В процессе ликвидации")};
        QTest::newRow("ОКЭД") << Patch([](CheckAnswers& answers) {
            changeCurrent(answers, RegisterCall::Activity, [](QJsonObject& row) {
                row.insert(QStringLiteral("nsi00114"),
                           QJsonObject{{"vkvdn", "52100"}, {"vnvdnp", "Складирование и хранение"}});
            });
        }) << QStringList{QStringLiteral("ОКЭД: 49410 → 52100 Складирование и хранение")};
        // Licence 7001 stays as it was and 7002 is missing, so one licence is gone and the line
        // uses the singular.
        const QByteArray oneLicence = R"({"items": [{"id": 7001, "generatedNumber": "02040/0512345",
            "reActivityType": {"code": "11", "name": "Медицинская деятельность"},
            "licenseHolder": {"unp": "192500022"}}], "total": 1})";
        QTest::newRow("a licence gone") << Patch([oneLicence](CheckAnswers& answers) {
            answers.licences = LoopbackServer::text(oneLicence, "application/json");
        }) << QStringList{QStringLiteral("лицензия больше не значится в реестре: № 39200/0098765 (24 Перевозки)")};
        // Turns the fixture's third licence into one of this number's: the holder becomes
        // 192500022 and the id 7004. The first check skipped it as another holder's, so the second
        // sees a single new one.
        const QByteArray threeLicences = QString::fromUtf8(EntityAnswers::licenceBody())
                                             .replace(QStringLiteral("7003"), QStringLiteral("7004"))
                                             .replace(QStringLiteral("192500099"), QStringLiteral("192500022"))
                                             .toUtf8();
        QTest::newRow("a licence granted") << Patch([threeLicences](CheckAnswers& answers) {
            answers.licences = LoopbackServer::text(threeLicences, "application/json");
        }) << QStringList{QStringLiteral("новая лицензия: № 50000/0000001 (5 Охранная деятельность)")};
        // "не получено" is no "нет сведений": a licence register that fails says nothing changed.
        QTest::newRow("licence register fails") << Patch([](CheckAnswers& answers) {
            answers.licences = LoopbackServer::status(500, "Internal Server Error");
        }) << QStringList();
        // Four sources change at once. The three Stop lines come first, in the order state,
        // decision, tax status, and the Warning for the new event last. The decision is told
        // although the state changes too, as the partner was active before.
        QTest::newRow("the fixture's partner in liquidation")
            << Patch([](CheckAnswers& answers) { answers = answersOf(EntityAnswers::Kind::InLiquidation); })
            << QStringList{QStringLiteral("‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации"),
                           QStringLiteral("‼ решение о ликвидации: Решение № 17 от 15.09.2025"),
                           QStringLiteral("‼ налоговый статус: Действующий → В процессе ликвидации"),
                           QStringLiteral("новые события: 15.09.2025 Принятие решения о ликвидации")};
    }

    void changesFire()
    {
        QFETCH(Patch, patch);
        QFETCH(QStringList, expected);
        const CheckAnswers first = answersOf(EntityAnswers::Kind::LegalEntity);
        CheckAnswers second = first;
        patch(second);
        const Snapshot before = checked(first);
        const Snapshot after = checked(second);
        // Failed snapshots are never compared and give no lines, so without this check the rows
        // that expect none would pass on a broken check.
        QVERIFY2(!before.failed() && !after.failed(), qPrintable(before.failure + after.failure));
        QVERIFY(before.registerFound && after.registerFound);
        QStringList lines;
        // Wording the changes one by one also checks their order and that no line holds two of
        // them.
        for (const SnapshotChange& change : SnapshotChanges::between(before, after))
            lines << SnapshotChanges::text({change});
        QCOMPARE(lines, expected);
    }

    // The barring from the copy of the register of barred suppliers, read by its own page reader, fires a
    // change only when both checks had a copy.
    void barringFires_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("before");
        QTest::addColumn<std::optional<QByteArray>>("after");
        QTest::addColumn<QStringList>("expected");

        // 12.03.2026 and 01.12.2026 in Minsk.
        const QByteArray other = R"({"providerunp": 100582333, "name": "ООО Альфа", "baseincl": "отказ",
            "adddate": 1773262800000, "deldate": null, "uuid": "x", "chainUuid": "x"})";
        // Here the number comes as text with spaces round it, in the other rows as a plain number;
        // both forms must be matched to the checked number.
        const QByteArray barred = R"({"providerunp": " 192500022 ", "name": "ООО Родник", "baseincl": "срыв поставки",
            "adddate": 1773262800000, "deldate": null, "uuid": "a", "chainUuid": "a"})";
        // The same entry by uuid, now with a removal day and its grounds: the row stays in the
        // register, so deldate and not absence tells that the barring ended.
        const QByteArray released = R"({"providerunp": 192500022, "name": "ООО Родник", "baseincl": "срыв поставки",
            "baseexcl": "решение суда", "adddate": 1773262800000, "deldate": 1796072400000, "uuid": "a",
            "chainUuid": "a"})";
        const std::optional<QByteArray> noCopy;
        // The other supplier's row stands on both sides, so the added row is all that differs.
        QTest::newRow("put on") << std::optional(other) << std::optional(other + "," + barred)
                                << QStringList{QStringLiteral(
                                       "‼ включён в реестр поставщиков, временно не допускаемых к закупкам, с "
                                       "12.03.2026: срыв поставки")};
        QTest::newRow("taken off") << std::optional(barred) << std::optional(released)
                                   << QStringList{QStringLiteral("исключён из реестра поставщиков, временно не "
                                                                 "допускаемых к закупкам, 01.12.2026: решение суда")};
        QTest::newRow("still barred") << std::optional(barred) << std::optional(barred) << QStringList();
        QTest::newRow("no copy before") << noCopy << std::optional(barred) << QStringList();
        QTest::newRow("no copy now") << std::optional(other) << noCopy << QStringList();
    }

    void barringFires()
    {
        QFETCH(std::optional<QByteArray>, before);
        QFETCH(std::optional<QByteArray>, after);
        QFETCH(QStringList, expected);
        // Both checks get the same register answers, so any line can come from the barred rows
        // alone.
        CheckAnswers first = answersOf(EntityAnswers::Kind::LegalEntity);
        CheckAnswers second = first;
        first.barredRows = before;
        second.barredRows = after;
        QList<QByteArray> paths;
        const Snapshot was = checked(first);
        const Snapshot now = checked(second, &paths);
        QVERIFY2(!was.failed() && !now.failed(), qPrintable(was.failure + now.failure));
        // Known depends on having a copy, not on being listed in it: the row "put on" starts with
        // a copy that lacks the number.
        QCOMPARE(was.barringKnown, before.has_value());
        QCOMPARE(now.barringKnown, after.has_value());
        // One page of the copy for the run, no request per number.
        QCOMPARE(paths.count("/directory/api/v1/locked_suppliers/page"), after.has_value() ? 1 : 0);
        QStringList lines;
        for (const SnapshotChange& change : SnapshotChanges::between(was, now))
            lines << SnapshotChanges::text({change});
        QCOMPARE(lines, expected);
    }
};

QTEST_GUILESS_MAIN(SnapshotPartnerTest)
#include "tst_snapshotpartner.moc"
