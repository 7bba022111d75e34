/*
 * Checks the small pure functions that give register data its meaning. A state code is turned into
 * a text, a category, a verdict and a color; a stamp into the calendar day in Minsk; a status and
 * body into rows with the one in force picked out; and settings into service addresses. The steps
 * build on each other in use: rows give codes and stamps by member path, and those go on to
 * RegisterStates, Verdicts and MinskDay. Most tests are tables whose rows mark the borders between
 * one meaning and the next.
 */
#include "registers/MinskDay.h"
#include "registers/RegisterRows.h"
#include "registers/RegisterStates.h"
#include "registers/ServiceAddresses.h"
#include "registers/TaxpayerFields.h"
#include "registers/Verdict.h"

#include <QTest>

// The registers' vocabulary: the thirteen states, what each means for a list check's verdict and its
// color, the Minsk day of a register stamp, the rows of an answer and the row in force.
class RegistersTest : public QObject
{
    Q_OBJECT

private slots:
    // Besides the thirteen codes the table has the ones just outside, 0 and 14, a code with blanks
    // around it and one that is not a number.
    void states_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<StateCategory>("category");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("verdictText");
        QTest::addColumn<qint64>("color"); // -1: none

        using C = StateCategory;
        const QString closed = QStringLiteral("исключён / ликвидирован");
        const QString winding = QStringLiteral("ликвидация / реорганизация / банкротство");
        const QString undetermined = QStringLiteral("статус не определён");
        // A color is a quint32, which cannot hold -1, so the column is a qint64 and -1 is free to
        // mean no color.
        const qint64 none = -1;
        // The return type is spelled out because a lambda would otherwise return by value, and a
        // QTestData cannot be copied.
        const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        row("1") << "1"
                 << "Действующий" << C::Active << Verdict::Active << "действует" << qint64(StatusColors::Green);
        row("2") << "2"
                 << "Исключен из ЕГР" << C::Ceased << Verdict::Closed << closed << qint64(StatusColors::Red);
        row("3") << "3"
                 << "В процессе ликвидации" << C::Ending << Verdict::Winding << winding
                 << qint64(StatusColors::OrangeRed);
        row("4") << "4"
                 << "Процедура банкротства" << C::Ending << Verdict::Winding << winding
                 << qint64(StatusColors::OrangeRed);
        // The winding-up text speaks of reorganisation too, but state 5 is one that has ended by
        // it: Ceased and closed, not Ending.
        row("5") << "5"
                 << "Прекращение в результате реорганизации" << C::Ceased << Verdict::Closed << closed
                 << qint64(StatusColors::Red);
        // States 6 and 7 are moves between offices: the entity goes on and counts as active.
        row("6") << "6"
                 << "Переход в другой РО" << C::Active << Verdict::Active << "действует" << qint64(StatusColors::Green);
        row("7") << "7"
                 << "Переход в другой ТО" << C::Active << Verdict::Active << "действует" << qint64(StatusColors::Green);
        row("8") << "8"
                 << "Прекращение в прежней ОПФ" << C::Ceased << Verdict::Closed << closed << qint64(StatusColors::Red);
        // States 9 and 13 have a text of their own but say nothing of whether the entity works, so
        // they share the undetermined verdict and have no color.
        row("9") << "9"
                 << "Ошибка" << C::Undetermined << Verdict::Undetermined << undetermined << none;
        row("10") << "10"
                  << "Приостановлена деятельность" << C::Suspended << Verdict::Suspended
                  << "деятельность приостановлена" << qint64(StatusColors::DarkOrange);
        row("11") << "11"
                  << "Утрата правоспособности" << C::Ceased << Verdict::Closed << closed << qint64(StatusColors::Red);
        row("12") << "12"
                  << "Регистрация аннулирована" << C::Ceased << Verdict::Closed << closed << qint64(StatusColors::Red);
        row("13") << "13"
                  << "Двойная регистрация" << C::Undetermined << Verdict::Undetermined << undetermined << none;
        // Codes outside 1 to 13 give an empty text and the undetermined category; none of them may
        // pass for active.
        row("0") << "0"
                 << "" << C::Undetermined << Verdict::Undetermined << undetermined << none;
        row("14") << "14"
                  << "" << C::Undetermined << Verdict::Undetermined << undetermined << none;
        // Blanks are trimmed before the code is looked up, so " 5 " gives what "5" gives.
        row("blanks around") << " 5 "
                             << "Прекращение в результате реорганизации" << C::Ceased << Verdict::Closed << closed
                             << qint64(StatusColors::Red);
        row("not a number") << "x"
                            << "" << C::Undetermined << Verdict::Undetermined << undetermined << none;
    }

    void states()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(StateCategory, category);
        QFETCH(Verdict, verdict);
        QFETCH(QString, verdictText);
        QFETCH(qint64, color);
        QCOMPARE(RegisterStates::textOf(code), text);
        QCOMPARE(RegisterStates::categoryOf(code), category);
        // An entity active in the tax register gets the verdict of its state in the state register.
        const Verdict given = Verdicts::of(TaxStatus::Active, true, code);
        QCOMPARE(given, verdict);
        QCOMPARE(Verdicts::text(given), verdictText);
        const std::optional<quint32> shown = Verdicts::color(given);
        // An absent color becomes -1, to match the table.
        QCOMPARE(shown ? qint64(*shown) : qint64(-1), color);
        // A color can be had from the category or from the verdict, and the two ways must agree,
        // also where there is none.
        QCOMPARE(RegisterStates::colorOf(category), Verdicts::color(given));
    }

    // The list runs from code 1 to 13 without a gap or a repeat: the entry at index 4 has to be
    // code 5. A state put in out of order fails here.
    void thirteenStatesInOrder()
    {
        const QList<RegisterState>& states = RegisterStates::all();
        QCOMPARE(states.size(), 13);
        for (int i = 0; i < states.size(); ++i)
            QCOMPARE(states.at(i).code, i + 1);
    }

    void minskDay_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shown"); // MinskDay::text
        // The register writes a Minsk midnight in UTC, so the date in the text is a day early:
        // 21:00 on 25 March plus three hours is 00:00 on 26 March.
        QTest::newRow("midnight at UTC+3") << "2024-03-25T21:00:00.000+00:00" << QDate(2024, 3, 26) << "26.03.2024";
        // 22:00 UTC is midnight at UTC+2 and 01:00 at UTC+3, both on 13 February.
        QTest::newRow("midnight at UTC+2") << "2003-02-12T22:00:00.000+00:00" << QDate(2003, 2, 13) << "13.02.2003";
        // Summer time made Minsk UTC+3 then. At UTC+2 this stamp would be 23:00 on 31 July, so
        // here the offset decides the day.
        QTest::newRow("summer midnight before 2011")
            << "2005-07-31T21:00:00.000+00:00" << QDate(2005, 8, 1) << "01.08.2005";
        QTest::newRow("last midnight at UTC+2")
            << "2011-03-25T22:00:00.000+00:00" << QDate(2011, 3, 26) << "26.03.2011";
        QTest::newRow("new year") << "2019-12-31T21:00:00Z" << QDate(2020, 1, 1) << "01.01.2020";
        QTest::newRow("no fraction, offset without colon")
            << "2015-03-31T21:00:00+0000" << QDate(2015, 4, 1) << "01.04.2015";
        // 00:00 at +03:00 is 21:00 UTC of the day before; read in Minsk's time it comes back to 1
        // April.
        QTest::newRow("Minsk's own offset") << "2015-04-01T00:00:00+03:00" << QDate(2015, 4, 1) << "01.04.2015";
        // A date without a time is taken as it stands, not as midnight UTC, and so is a stamp
        // without a zone in the next case.
        QTest::newRow("a date alone stays") << "2015-03-31" << QDate(2015, 3, 31) << "31.03.2015";
        QTest::newRow("no zone is Minsk's time") << "2015-03-31T21:00:00" << QDate(2015, 3, 31) << "31.03.2015";
        // Text that is no date gives an invalid QDate, but is shown unchanged, so the user still
        // sees what the register sent.
        QTest::newRow("not a date") << "вчера" << QDate() << "вчера";
        QTest::newRow("empty") << "" << QDate() << "";
        // 30 February is refused and not carried over into March.
        QTest::newRow("no such day") << "2015-02-30T21:00:00Z" << QDate() << "2015-02-30T21:00:00Z";
        QTest::newRow("broken zone") << "2015-03-31T21:00:00+0" << QDate() << "2015-03-31T21:00:00+0";
    }

    void minskDay()
    {
        QFETCH(QString, stamp);
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        QCOMPARE(MinskDay::of(stamp), day);
        QCOMPARE(MinskDay::text(stamp), shown);
        // The ISO form has the same fallback as the shown one: the stamp itself where no day could
        // be read.
        QCOMPARE(MinskDay::isoText(stamp), day.isValid() ? day.toString(Qt::ISODate) : stamp);
    }

    void rows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Tells "the register has nothing" from an answer that cannot be read; the latter throws
        // and is tested apart.
        QTest::addColumn<bool>("nothing");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("currentName"); // vnaim of the row in force
        // A single object counts as an array of one row.
        QTest::newRow("object") << 200 << QByteArray(R"({"vnaim":"Альфа","nsi00219":{"nksost":1}})") << false << 1
                                << "Альфа";
        // With neither cact nor dto to go by, the first row is the one in force.
        QTest::newRow("array") << 200 << QByteArray(R"([{"vnaim":"Альфа"},{"vnaim":"Бета"}])") << false << 2 << "Альфа";
        // The first row fails on cact "-", and the second has "+" but also an end date. Only the
        // third has "+" and a null dto, so place in the array does not decide.
        QTest::newRow("current row by cact and dto")
            << 200
            << QByteArray(R"([{"vnaim":"Старое","cact":"-","dto":"2020-01-01T21:00:00.000+00:00"},)"
                          R"({"vnaim":"Прежнее","cact":"+","dto":"2021-01-01T21:00:00.000+00:00"},)"
                          R"({"vnaim":"Новое","cact":"+","dto":null}])")
            << false << 3 << "Новое";
        // No row has cact "+", so the choice falls back to the first without an end date, here the
        // second row.
        QTest::newRow("no row in force: the first without dto")
            << 200
            << QByteArray(R"([{"vnaim":"Старое","cact":"-","dto":"2020-01-01"},{"vnaim":"Без даты","cact":"-"}])")
            << false << 2 << "Без даты";
        QTest::newRow("empty array") << 200 << QByteArray("[]") << true << 0 << "";
        QTest::newRow("null") << 200 << QByteArray("null") << true << 0 << "";
        QTest::newRow("empty body") << 200 << QByteArray() << true << 0 << "";
        QTest::newRow("204") << 204 << QByteArray() << true << 0 << "";
        // For 400 and 404 the status settles it: neither "bad" nor "<html>" is JSON, yet the
        // reader does not throw.
        QTest::newRow("400") << 400 << QByteArray("bad") << true << 0 << "";
        QTest::newRow("404") << 404 << QByteArray("<html>") << true << 0 << "";
    }

    void rows()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, nothing);
        QFETCH(int, rows);
        QFETCH(QString, currentName);
        const RegisterRows read = RegisterRowReader::read(status, body);
        QCOMPARE(read.nothingRegistered, nothing);
        QCOMPARE(read.rows.size(), rows);
        // With no rows there is no index to give and the result is negative, so it has to be
        // tested before it is used with at().
        const int current = RegisterRowReader::currentIndex(read.rows);
        QCOMPARE(current < 0 ? QString() : read.rows.at(current).text(QStringLiteral("vnaim")), currentName);
    }

    // Members of a nested object are reached by a dotted path. The inner nsi00219 has the same
    // name as its parent, and the full path keeps them apart; numbers are read as text, 77 as
    // "77".
    void nestedMembersAreNamedByTheirPath()
    {
        const RegisterRows read =
            RegisterRowReader::read(200, R"({"nsi00219":{"nksost":5,"vnsostk":"Прекращение","nsi00219":77}})");
        const RegisterRow& row = read.rows.at(0);
        QCOMPARE(row.text(QStringLiteral("nsi00219.nksost")), QStringLiteral("5"));
        QCOMPARE(row.text(QStringLiteral("nsi00219.vnsostk")), QStringLiteral("Прекращение"));
        QCOMPARE(row.text(QStringLiteral("nsi00219.nsi00219")), QStringLiteral("77"));
    }

    void answersThatCannotBeRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << 200 << QByteArray("<html></html>");
        QTest::newRow("a number") << 200 << QByteArray("5");
        // An array whose elements are not objects is refused as a whole; it is not read as zero
        // rows.
        QTest::newRow("array of numbers") << 200 << QByteArray("[1,2]");
        // An empty body means nothing registered under 200, but not under 302 or 403, which say
        // nothing about the entity.
        QTest::newRow("redirection") << 302 << QByteArray();
        QTest::newRow("forbidden") << 403 << QByteArray();
    }

    void answersThatCannotBeRead()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Throwing keeps an unreadable answer from reaching a caller as "nothing registered".
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RegisterRowReader::read(status, body));
    }

    void addresses()
    {
        Settings settings;
        settings.taxPortalBase = QStringLiteral("https://tax.example");
        settings.stateRegisterBase = QStringLiteral("https://egr.example");
        settings.startPageBase = QStringLiteral("qrc:");
        const ServiceAddresses addresses(settings);
        QCOMPARE(addresses.taxpayerRecord("190000011"),
                 QStringLiteral("https://tax.example/grp/getData?unp=190000011"));
        // The number stands after the "#", in the fragment, which a browser keeps to itself and
        // does not send to the server.
        QCOMPARE(addresses.debtorPage("190000011"), QStringLiteral("https://tax.example/debtor/#!ul;unp=190000011"));
        QCOMPARE(addresses.extractPage("190000011"), QStringLiteral("https://egr.example/egrn/QR.jsp?N=190000011"));
        // Ends with a slash, ready for the name searched for.
        QCOMPARE(addresses.nameSearchPrefix(), QStringLiteral("https://egr.example/api/v2/egr/getShortInfoByRegName/"));
        // The base here is "qrc:", so the start page can come from the program's own resources;
        // the path is simply added to it.
        QCOMPARE(addresses.startPage(), QStringLiteral("qrc:/mj/disclaimer.html"));
        // The RegisterCall value chooses the method in the path and the number closes it: Events
        // gives getEventByRegNum.
        QCOMPARE(addresses.registerCall(RegisterCall::Events, "190000011"),
                 QStringLiteral("https://egr.example/api/v2/egr/getEventByRegNum/190000011"));
        QCOMPARE(addresses.registerCall(RegisterCall::AllAddress, "190000011"),
                 QStringLiteral("https://egr.example/api/v2/egr/getAllAddressByRegNum/190000011"));
    }

    void tenFieldsOfTheRecord()
    {
        // Count is a constant kept beside the list of fields, so a field added to one and not the
        // other fails here.
        QCOMPARE(TaxpayerFields::all().size(), TaxpayerFields::Count);
        // The order is pinned as well as the names, so moving a field breaks this check.
        QCOMPARE(TaxpayerFields::elementNames(), QStringList({"VUNP", "VNAIMK", "VNAIMP", "VPADRES", "DREG", "NMNS",
                                                              "VMNS", "VKODS", "DLIKV", "VLIKV"}));
        // The caption ends with a colon and a blank, so a value can follow it directly.
        QCOMPARE(TaxpayerFields::captions().constFirst(), QStringLiteral("УНП плательщика: "));
    }
};

QTEST_GUILESS_MAIN(RegistersTest)
#include "tst_registers.moc"
