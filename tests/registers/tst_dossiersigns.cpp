/*
 * Checks the signs drawn from a dossier: stops, warnings, good signs and notes on what could not
 * be checked. A case starts from Facts, whose defaults describe an unremarkable active entity, and
 * changes a few members. dossierOf() turns the facts into a Dossier, with answer() giving the
 * varied sections their state; DossierSigns::of() judges it against a fixed day and thresholds,
 * and texts() flattens the signs into lines. Whole lists are compared, so an extra sign, a lost
 * one or a changed order fails as surely as wrong wording.
 */
#include "registers/DossierSigns.h"
#include "registers/RegisterStates.h"

#include <QTest>

namespace
{
// A fixed day in place of the clock: ages and the window for changes are counted back from it, and
// the cases sit exactly on those limits.
const QDate Today(2026, 12, 16);

// What a row of the table knows of an entity; each section loaded unless set otherwise.
struct Facts
{
    SectionState card = SectionState::Loaded;
    QString state = QStringLiteral("1");
    // Eight years before Today, so neither under 12 months nor over 10 years: the defaults give no
    // sign about age.
    QDate registered = QDate(2018, 4, 10);
    QDate excluded;
    QString liquidationDecision;
    SectionState tax = SectionState::Loaded;
    QString taxCode = QStringLiteral("1");
    // Given apart from the code, so a case that changes taxCode has to change this text too. For
    // the state register the code alone is enough, as dossierOf() derives its text.
    QString taxText = QStringLiteral("Действующий");
    // Text rather than a date; it appears in the sign as it stands.
    QString taxChanged;
    SectionState names = SectionState::Loaded;
    QList<QDate> renames; // beginnings of names after the first
    SectionState addresses = SectionState::Loaded;
    QList<QDate> moves; // beginnings of seats after the first
    SectionState events = SectionState::Loaded;
    // Seat changes as the journal of events tells them, a second source beside moves.
    QList<QDate> moveEvents;

    // Takes a plain function pointer, so only lambdas without captures fit. It returns the object
    // itself, which lets a case be written as one expression; the test table copies the value
    // before the temporary ends.
    Facts& with(void (*change)(Facts&))
    {
        change(*this);
        return *this;
    }
};

// Fills the section with as many answers as it needs to be complete. The first answer carries the
// state asked for.
void answer(Dossier& dossier, SectionKind kind, SectionState state)
{
    DossierSection& section = dossier.sections[int(kind)];
    // Ends only because each pass adds an answer or returns.
    while (!section.isComplete()) {
        DossierAnswer answer;
        answer.source.address = QStringLiteral("http://127.0.0.1/") + Dossiers::title(kind);
        // The signs word a failure by this status: 500 reads as an error of the register's server
        // in the expected lines.
        answer.source.status = state == SectionState::NotReceived ? 500 : 200;
        answer.source.answeredAt = QDateTime(Today, QTime(10, 0));
        // The second call of the names says nothing: the entity is not a sole trader.
        answer.state = section.answers.isEmpty() ? state : SectionState::NothingRegistered;
        if (state == SectionState::NotReceived)
            answer.reason = QStringLiteral("HTTP/1.1 500 Internal Server Error");
        // Leaves before the append, so a waiting section stays without answers and incomplete.
        if (state == SectionState::Waiting)
            return;
        section.answers.append(answer);
    }
}

// The data are filled in whatever the state of their section. A case with the card not received
// still has a state and a date of registration in the dossier, so it also proves that the signs go
// by the section's state and ignore data that was not loaded.
Dossier dossierOf(const Facts& facts)
{
    Dossier dossier = Dossier::waitingFor(QStringLiteral("191000015"));
    answer(dossier, SectionKind::Card, facts.card);
    dossier.card.number = dossier.number;
    dossier.card.stateCode = facts.state;
    // Text and category come from the same tables as in the program, so a case names only the code
    // and the three can't disagree.
    dossier.card.stateText = RegisterStates::textOf(facts.state);
    dossier.card.category = RegisterStates::categoryOf(facts.state);
    dossier.card.registered = facts.registered;
    dossier.card.excluded = facts.excluded;
    dossier.card.liquidationDecision = facts.liquidationDecision;

    answer(dossier, SectionKind::TaxRecord, facts.tax);
    // Stays true even when the tax section says that nothing is registered; the warning expected
    // there has to come from the section's state.
    dossier.taxRecord.found = true;
    dossier.taxRecord.statusCode = facts.taxCode;
    dossier.taxRecord.statusText = facts.taxText;
    dossier.taxRecord.statusChanged = facts.taxChanged;

    answer(dossier, SectionKind::Names, facts.names);
    // The first name and the first address begin on the day of registration and are no changes.
    // The case "young" relies on this: registered on 03.05.2026, it would otherwise show two
    // changes within 12 months.
    dossier.names.append(EntityName{QStringLiteral("Первое"), {}, {}, {}, facts.registered, {}, false});
    for (const QDate& day : facts.renames)
        dossier.names.append(EntityName{QStringLiteral("Другое"), {}, {}, {}, day, {}, false});
    answer(dossier, SectionKind::Addresses, facts.addresses);
    dossier.addresses.append(EntityAddress{QStringLiteral("Минск"), {}, {}, {}, {}, facts.registered, {}, false});
    for (const QDate& day : facts.moves)
        dossier.addresses.append(EntityAddress{QStringLiteral("Гродно"), {}, {}, {}, {}, day, {}, false});
    answer(dossier, SectionKind::Events, facts.events);
    for (const QDate& day : facts.moveEvents) {
        RegisterEvent event;
        // The same code for all events made here, all of them seat changes.
        event.code = QStringLiteral("21600");
        event.kind = EventKind::SeatChange;
        event.date = day;
        dossier.events.append(event);
    }
    // Facts has no member for this section, so it is loaded in every case.
    answer(dossier, SectionKind::Activities, SectionState::Loaded);
    return dossier;
}

// One line for each sign, its kind before its text, so that a sign of the right wording but the
// wrong kind fails too. A kind other than stop, warning and good is shown as a dash.
QStringList texts(const QList<DossierSign>& signs)
{
    QStringList lines;
    for (const DossierSign& sign : signs) {
        const char* kind = sign.kind == SignKind::Stop      ? "стоп"
                           : sign.kind == SignKind::Warning ? "внимание"
                           : sign.kind == SignKind::Good    ? "хорошо"
                                                            : "—";
        lines << QString::fromUtf8(kind) + QStringLiteral(": ") + sign.text;
    }
    return lines;
}

// The good sign when both registers call the entity active. Most of the quiet cases expect this
// line and nothing else.
const QString BothActive =
    QStringLiteral("хорошо: Действует по обоим реестрам: ЕГР — «Действующий», МНС — «Действующий»");
} // namespace

// Lets Facts be a column of the test table. The macro has to stand outside any namespace and after
// the full definition of the type.
Q_DECLARE_METATYPE(Facts)

class DossierSignsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two by name and runs signs() once for each row added here.
    void signs_data();
    void signs();
    void thresholdsChanged();
    void sectionStillWaiting();
};

// Each case gives the change to the defaults and the full list expected. In these lists stops come
// first, then warnings, good signs and last what was not checked.
void DossierSignsTest::signs_data()
{
    QTest::addColumn<Facts>("facts");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("active, neither young nor old") << Facts() << QStringList{BothActive};
    QTest::newRow("old") << Facts().with([](Facts& f) {
        f.registered = QDate(2003, 2, 13);
    }) << QStringList{QStringLiteral("хорошо: Зарегистрирован 13.02.2003 — больше 10 лет назад"), BothActive};
    // The limit is strict: 16.12.2016 plus 10 years is Today itself, which is not yet more than 10
    // years.
    QTest::newRow("ten years to the day is not more than ten")
        << Facts().with([](Facts& f) { f.registered = QDate(2016, 12, 16); }) << QStringList{BothActive};
    // 03.05.2026 plus 12 months is 03.05.2027, still ahead of Today.
    QTest::newRow("young") << Facts().with([](Facts& f) {
        f.registered = QDate(2026, 5, 3);
    }) << QStringList{QStringLiteral("внимание: Зарегистрирован 03.05.2026 — меньше 12 месяцев назад"), BothActive};
    // Strict on this side as well: 16.12.2025 plus 12 months is Today, so the twelve months are
    // over.
    QTest::newRow("twelve months to the day is not young")
        << Facts().with([](Facts& f) { f.registered = QDate(2025, 12, 16); }) << QStringList{BothActive};
    // Both registers tell the same story, so there are two stops but no warning that they differ.
    // The number of the decision is added only when there is one, as the next case shows.
    QTest::newRow("in liquidation in both")
        << Facts().with([](Facts& f) {
               f.state = QStringLiteral("3");
               f.liquidationDecision = QStringLiteral("15");
               f.taxCode = QStringLiteral("M");
               f.taxText = QStringLiteral("В процессе ликвидации");
           })
        << QStringList{QStringLiteral("стоп: ЕГР: состояние «В процессе ликвидации»; решение о ликвидации № 15"),
                       QStringLiteral("стоп: МНС: состояние «В процессе ликвидации»")};
    // A stop sign leaves no good sign beside it: an old registration speaks for nothing then.
    QTest::newRow("in liquidation, registered long ago")
        << Facts().with([](Facts& f) {
               f.state = QStringLiteral("3");
               f.registered = QDate(1995, 3, 20);
               f.taxCode = QStringLiteral("M");
               f.taxText = QStringLiteral("В процессе ликвидации");
           })
        << QStringList{QStringLiteral("стоп: ЕГР: состояние «В процессе ликвидации»"),
                       QStringLiteral("стоп: МНС: состояние «В процессе ликвидации»")};
    // The age of 18 years would give a good sign but for the stop. The tax register still says
    // active, which adds the warning that the registers differ.
    QTest::newRow("bankrupt, registered long ago")
        << Facts().with([](Facts& f) {
               f.state = QStringLiteral("4");
               f.registered = QDate(2008, 11, 11);
           })
        << QStringList{
               QStringLiteral("стоп: ЕГР: состояние «Процедура банкротства»"),
               QStringLiteral("внимание: Реестры расходятся: ЕГР — «Процедура банкротства», МНС — «Действующий»")};
    // The stop may come from the tax register alone; it too silences the sign of age.
    QTest::newRow("liquidated for the tax register only, registered long ago")
        << Facts().with([](Facts& f) {
               f.registered = QDate(2003, 2, 13);
               f.taxCode = QStringLiteral("L");
               f.taxText = QStringLiteral("Ликвидирован");
           })
        << QStringList{QStringLiteral("стоп: МНС: состояние «Ликвидирован»"),
                       QStringLiteral("внимание: Реестры расходятся: ЕГР — «Действующий», МНС — «Ликвидирован»")};
    // The sign that both are active is gone because the state register no longer says so, yet a
    // suspended entity that is active for the tax register isn't reported as a disagreement.
    QTest::newRow("suspended, registered long ago: a warning keeps the good sign")
        << Facts().with([](Facts& f) {
               f.state = QStringLiteral("10");
               f.registered = QDate(2003, 2, 13);
           })
        << QStringList{QStringLiteral("внимание: ЕГР: деятельность приостановлена — состояние "
                                      "«Приостановлена деятельность»"),
                       QStringLiteral("хорошо: Зарегистрирован 13.02.2003 — больше 10 лет назад")};
    QTest::newRow("bankrupt, active for the tax register")
        << Facts().with([](Facts& f) { f.state = QStringLiteral("4"); })
        << QStringList{
               QStringLiteral("стоп: ЕГР: состояние «Процедура банкротства»"),
               QStringLiteral("внимание: Реестры расходятся: ЕГР — «Процедура банкротства», МНС — «Действующий»")};
    // The two registers use different words, excluded and liquidated, but both mean an end, so no
    // disagreement is reported. Each date known is added to its stop.
    QTest::newRow("excluded and liquidated")
        << Facts().with([](Facts& f) {
               f.state = QStringLiteral("2");
               f.excluded = QDate(2025, 2, 1);
               f.taxCode = QStringLiteral("L");
               f.taxText = QStringLiteral("Ликвидирован");
               f.taxChanged = QStringLiteral("01.02.2025");
           })
        << QStringList{QStringLiteral("стоп: ЕГР: состояние «Исключен из ЕГР»; исключён из ЕГР 01.02.2025"),
                       QStringLiteral("стоп: МНС: состояние «Ликвидирован» с 01.02.2025")};
    QTest::newRow("suspended") << Facts().with([](Facts& f) { f.state = QStringLiteral("10"); })
                               << QStringList{QStringLiteral("внимание: ЕГР: деятельность приостановлена — состояние "
                                                             "«Приостановлена деятельность»")};
    QTest::newRow("liquidated for the tax register only")
        << Facts().with([](Facts& f) {
               f.taxCode = QStringLiteral("L");
               f.taxText = QStringLiteral("Ликвидирован");
           })
        << QStringList{QStringLiteral("стоп: МНС: состояние «Ликвидирован»"),
                       QStringLiteral("внимание: Реестры расходятся: ЕГР — «Действующий», МНС — «Ликвидирован»")};
    // An answer that nothing is registered is a finding, not a gap: it gives a warning and no line
    // about what was not checked. With no card there is no comparison of the registers either.
    QTest::newRow("not in the state register")
        << Facts().with([](Facts& f) { f.card = SectionState::NothingRegistered; })
        << QStringList{QStringLiteral("внимание: ЕГР: нет сведений о субъекте с номером 191000015")};
    // The good sign needs both registers, so it goes although the card still says active.
    QTest::newRow("not in the tax register")
        << Facts().with([](Facts& f) { f.tax = SectionState::NothingRegistered; })
        << QStringList{QStringLiteral("внимание: МНС: нет в реестре плательщиков")};
    // Both dates fall after 16.12.2025, where the window of 12 months begins, and two changes are
    // enough for the warning.
    QTest::newRow("two seat changes")
        << Facts().with([](Facts& f) {
               f.moves = {QDate(2026, 3, 1), QDate(2026, 9, 20)};
           })
        << QStringList{QStringLiteral("внимание: Смен адреса и наименования за 12 месяцев: 2 — адрес 01.03.2026, "
                                      "20.09.2026"),
                       BothActive};
    // The move of 01.03.2026 is in the addresses and in the journal but counts once: one move and
    // one rename make 2, not 3.
    QTest::newRow("a seat change and a rename, the change in both sources")
        << Facts().with([](Facts& f) {
               f.moves = {QDate(2026, 3, 1)};
               f.moveEvents = {QDate(2026, 3, 1)};
               f.renames = {QDate(2026, 6, 1)};
           })
        << QStringList{QStringLiteral("внимание: Смен адреса и наименования за 12 месяцев: 2 — адрес 01.03.2026; "
                                      "наименование 01.06.2026"),
                       BothActive};
    QTest::newRow("one change is not restless")
        << Facts().with([](Facts& f) { f.moveEvents = {QDate(2026, 3, 1)}; }) << QStringList{BothActive};
    // 30.11.2025 lies before 16.12.2025 and drops out, which leaves one change, too few for a
    // warning.
    QTest::newRow("changes older than 12 months do not count") << Facts().with([](Facts& f) {
        f.moves = {QDate(2025, 11, 30), QDate(2026, 3, 1)};
    }) << QStringList{BothActive};
    // One lost section leaves two questions open: what the card itself tells, and whether the
    // registers agree. Both lines name the card as the cause.
    QTest::newRow("card not received")
        << Facts().with([](Facts& f) { f.card = SectionState::NotReceived; })
        << QStringList{QStringLiteral("—: не проверено: состояние в ЕГР, ликвидация и дата регистрации — Карточка: не "
                                      "получено: сервер реестра ответил ошибкой"),
                       QStringLiteral("—: не проверено: совпадение ЕГР и реестра плательщиков — Карточка: не получено: "
                                      "сервер реестра ответил ошибкой")};
    QTest::newRow("tax register not received")
        << Facts().with([](Facts& f) { f.tax = SectionState::NotReceived; })
        << QStringList{QStringLiteral("—: не проверено: состояние в реестре плательщиков — Реестр плательщиков МНС: не "
                                      "получено: сервер реестра ответил ошибкой"),
                       QStringLiteral("—: не проверено: совпадение ЕГР и реестра плательщиков — Реестр плательщиков "
                                      "МНС: не получено: сервер реестра ответил ошибкой")};
    // One move is known and a rename might have made it two, so the question stays open and is
    // reported as not checked.
    QTest::newRow("names not received, one change known")
        << Facts().with([](Facts& f) {
               f.names = SectionState::NotReceived;
               f.moves = {QDate(2026, 3, 1)};
           })
        << QStringList{BothActive, QStringLiteral("—: не проверено: смены адреса и наименования — Наименования: не "
                                                  "получено: сервер реестра ответил ошибкой")};
    // Either the addresses or the journal is enough to know the seat changes, so losing one of
    // them leaves nothing unchecked.
    QTest::newRow("addresses not received, the journal has the changes")
        << Facts().with([](Facts& f) { f.addresses = SectionState::NotReceived; }) << QStringList{BothActive};
    // With both sources of seat changes lost the check can't be made; the line names the addresses
    // only, not the journal.
    QTest::newRow("neither addresses nor journal received")
        << Facts().with([](Facts& f) {
               f.addresses = SectionState::NotReceived;
               f.events = SectionState::NotReceived;
           })
        << QStringList{BothActive, QStringLiteral("—: не проверено: смены адреса и наименования — Адреса и контакты: "
                                                  "не получено: сервер реестра ответил ошибкой")};
    // Two moves already reach the limit. Renames could only add to them, so the warning stands and
    // the lost names are not mentioned.
    QTest::newRow("changes known although names are missing")
        << Facts().with([](Facts& f) {
               f.names = SectionState::NotReceived;
               f.moves = {QDate(2026, 3, 1), QDate(2026, 4, 1)};
           })
        << QStringList{QStringLiteral("внимание: Смен адреса и наименования за 12 месяцев: 2 — адрес 01.03.2026, "
                                      "01.04.2026"),
                       BothActive};
}

void DossierSignsTest::signs()
{
    QFETCH(Facts, facts);
    QFETCH(QStringList, expected);
    // Default thresholds: 12 months for young, 10 years for old, and two changes within 12 months,
    // as the expected lines show.
    QCOMPARE(texts(DossierSigns::of(dossierOf(facts), Today, DossierThresholds{})), expected);
}

void DossierSignsTest::thresholdsChanged()
{
    DossierThresholds thresholds;
    // All four differ from the defaults, so a limit still built into the rules or the wording
    // would show up below.
    thresholds.youngMonths = 24;
    thresholds.oldYears = 5;
    thresholds.changesCount = 1;
    thresholds.changesMonths = 3;

    Facts young;
    young.registered = QDate(2025, 6, 1);
    // The window of 3 months begins on 16.09.2026: the move of 01.10.2026 counts, that of
    // 01.03.2026 doesn't. A count equal to changesCount is enough for the warning.
    young.moves = {QDate(2026, 3, 1), QDate(2026, 10, 1)};
    // The expected list stands in parentheses because the macro would otherwise split it at its
    // commas. 01.06.2025 plus 24 months is 01.06.2027, so the entity is young here, though not
    // under the default of 12.
    QCOMPARE(texts(DossierSigns::of(dossierOf(young), Today, thresholds)),
             (QStringList{QStringLiteral("внимание: Зарегистрирован 01.06.2025 — меньше 24 месяцев назад"),
                          QStringLiteral("внимание: Смен адреса и наименования за 3 месяца: 1 — адрес 01.10.2026"),
                          BothActive}));

    Facts old;
    // Five years were over on 01.01.2025, and 24 months long before that, so the entity is old and
    // not young.
    old.registered = QDate(2020, 1, 1);
    QCOMPARE(texts(DossierSigns::of(dossierOf(old), Today, thresholds)),
             (QStringList{QStringLiteral("хорошо: Зарегистрирован 01.01.2020 — больше 5 лет назад"), BothActive}));
    // After "меньше" and "больше" one month or year reads in the singular.
    thresholds.youngMonths = 21;
    // 21 and 1 both take the singular, since in Russian the form follows the last digit; 24 above
    // takes the plural.
    thresholds.oldYears = 1;
    young.moves.clear();
    // 01.06.2025 plus 21 months is 01.03.2027, so the entity is still young. The sign of age comes
    // first, hence constFirst().
    QCOMPARE(texts(DossierSigns::of(dossierOf(young), Today, thresholds)).constFirst(),
             QStringLiteral("внимание: Зарегистрирован 01.06.2025 — меньше 21 месяца назад"));
    QCOMPARE(texts(DossierSigns::of(dossierOf(old), Today, thresholds)).constFirst(),
             QStringLiteral("хорошо: Зарегистрирован 01.01.2020 — больше 1 года назад"));
    // The same entity under the defaults: neither young nor old.
    QCOMPARE(texts(DossierSigns::of(dossierOf(old), Today, DossierThresholds{})), QStringList{BothActive});
}

// A section that has no answer yet is worded differently from one that failed: the answer has not
// come, rather than the server's error.
void DossierSignsTest::sectionStillWaiting()
{
    Facts facts;
    // With both registers open there are three lines: one for each register and one for their
    // comparison, which names only the card as what it waits for. Names and addresses are loaded,
    // so the check of changes adds no line.
    facts.card = SectionState::Waiting;
    facts.tax = SectionState::Waiting;
    QCOMPARE(texts(DossierSigns::of(dossierOf(facts), Today, DossierThresholds{})),
             (QStringList{QStringLiteral("—: не проверено: состояние в ЕГР, ликвидация и дата регистрации — Карточка: "
                                         "ответ ещё не пришёл"),
                          QStringLiteral("—: не проверено: состояние в реестре плательщиков — Реестр плательщиков "
                                         "МНС: ответ ещё не пришёл"),
                          QStringLiteral("—: не проверено: совпадение ЕГР и реестра плательщиков — Карточка: ответ ещё "
                                         "не пришёл")}));
}

// Needs no display; it only supplies main() and the application object.
QTEST_GUILESS_MAIN(DossierSignsTest)
#include "tst_dossiersigns.moc"
