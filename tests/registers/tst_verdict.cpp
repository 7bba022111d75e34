/*
 * Checks how the answers of two registers about one number become a single verdict, and how that
 * verdict is then shown, stored, grouped and ranked. Raw answers enter through
 * RegisterShortInfo::read and TaxpayerStatus::read. The tax record becomes a TaxStatus, and
 * Verdicts::of joins that with the register's presence and code. Texts, colors, codes, groups and
 * standings are then taken from the verdict. The cases share no state and need no network, since
 * each answer is a literal, so they can run in any order.
 */
#include "registers/RegisterShortInfo.h"
#include "registers/RegisterStates.h"
#include "registers/ServiceCall.h"
#include "registers/TaxpayerStatus.h"
#include "registers/Verdict.h"
#include "registers/VerdictPrecedence.h"
#include "search/StatusColoring.h"

#include <QTest>

// Test tables carry their cells as meta-types, so both enums are declared here, at global scope,
// ahead of the first addColumn or QFETCH that names them.
Q_DECLARE_METATYPE(TaxStatus)
Q_DECLARE_METATYPE(Verdict)

namespace
{
// Builds one register object around a status code. The code goes in as raw JSON, so the caller
// picks its type: hit("1") gives the number 1, while hit("\"3\"") gives the text "3".
QByteArray hit(const QByteArray& code)
{
    // The key nsi00219 stands here twice, as the outer object and as a number inside it, so a
    // reader must take the status from the right level. The end date is null and ngrn is a number,
    // two forms that the reading tests rely on.
    return "{\"vn\":\"ООО \\\"А\\\"\",\"dto\":null,\"nsi00219\":{\"vnsostk\":\"Действующий\",\"nksost\":" + code
           + ",\"nsi00219\":33511},\"vnaim\":\"Общество\",\"ngrn\":100582333,\"dfrom\":\"2003-02-12\"}";
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table of the slot it
// is named after, which then runs once for each row; renaming one of a pair without the other
// breaks the link.
class VerdictTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix which finding wins when the two registers disagree: closed comes before
    // winding, and winding before active. Being absent from one register matters only when the
    // other reports nothing heavier than active.
    void verdicts_data()
    {
        QTest::addColumn<TaxStatus>("tax");
        QTest::addColumn<bool>("inRegister");
        QTest::addColumn<QString>("code");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("text");
        const QString winding = QStringLiteral("ликвидация / реорганизация / банкротство");
        const QString closed = QStringLiteral("исключён / ликвидирован");
        QTest::newRow("active in both") << TaxStatus::Active << true << "1" << Verdict::Active << "действует";
        // With the tax side held at active, the next four rows show the register's code alone
        // deciding: 2 and 5 close, 3 and 4 wind up.
        QTest::newRow("register 2") << TaxStatus::Active << true << "2" << Verdict::Closed << closed;
        QTest::newRow("register 3") << TaxStatus::Active << true << "3" << Verdict::Winding << winding;
        QTest::newRow("register 4") << TaxStatus::Active << true << "4" << Verdict::Winding << winding;
        QTest::newRow("register 5") << TaxStatus::Active << true << "5" << Verdict::Closed << closed;
        QTest::newRow("tax in liquidation") << TaxStatus::InLiquidation << true << "1" << Verdict::Winding << winding;
        QTest::newRow("tax liquidated") << TaxStatus::Liquidated << true << "1" << Verdict::Closed << closed;
        // Code 3 alone would give winding, but the tax register already says liquidated, so the
        // result is closed. The next row is the mirror image, with the heavier word coming from
        // the state register.
        QTest::newRow("liquidated outweighs winding")
            << TaxStatus::Liquidated << true << "3" << Verdict::Closed << closed;
        QTest::newRow("register 2 outweighs tax winding")
            << TaxStatus::InLiquidation << true << "2" << Verdict::Closed << closed;
        // A closed partner missing from the other register is still reported as closed, not as
        // missing, because the end of the business is the heavier news.
        QTest::newRow("tax liquidated, not in register")
            << TaxStatus::Liquidated << false << "" << Verdict::Closed << closed;
        QTest::newRow("register 2, not in tax register")
            << TaxStatus::NotFound << true << "2" << Verdict::Closed << closed;
        QTest::newRow("in neither") << TaxStatus::NotFound << false << "" << Verdict::NotFound << "не найден";
        QTest::newRow("tax active only") << TaxStatus::Active << false << "" << Verdict::NotInStateRegister
                                         << "нет в ЕГР";
        QTest::newRow("register active only")
            << TaxStatus::NotFound << true << "1" << Verdict::NotInTaxRegister << "нет в реестре МНС";
        // A status that was found but not understood must not pass for active, even though the
        // other register's code 1 is a good one. The next row holds the same rule for the
        // register's side with code 14.
        QTest::newRow("tax status unknown")
            << TaxStatus::Unknown << true << "1" << Verdict::Undetermined << "статус не определён";
        QTest::newRow("register code unknown")
            << TaxStatus::Active << true << "14" << Verdict::Undetermined << "статус не определён";
    }

    void verdicts()
    {
        QFETCH(TaxStatus, tax);
        QFETCH(bool, inRegister);
        QFETCH(QString, code);
        QFETCH(Verdict, verdict);
        QFETCH(QString, text);
        // The text below is taken from the expected verdict, not from the computed one, so the
        // joining rule and the wording are checked apart.
        QCOMPARE(Verdicts::of(tax, inRegister, code), verdict);
        QCOMPARE(Verdicts::text(verdict), text);
    }

    // Covers the verdicts that come from a failed or skipped check, which Verdicts::of does not
    // give in the table above, and then the colors.
    void texts()
    {
        QCOMPARE(Verdicts::text(Verdict::Error), QStringLiteral("не удалось проверить"));
        QCOMPARE(Verdicts::text(Verdict::InvalidNumber), QStringLiteral("неверный УНП: не сходится контрольная цифра"));
        QCOMPARE(Verdicts::text(Verdict::NotChecked), QStringLiteral("не проверен"));
        // Only the end of the details is fixed: a line break, the word for the cause, and the
        // cause unchanged. The sentence before it may be reworded without touching this test.
        QVERIFY(Verdicts::failureDetails(QStringLiteral("ЕГР: HTTP/1.1 503 Service Unavailable"))
                    .endsWith(QStringLiteral("\nПричина: ЕГР: HTTP/1.1 503 Service Unavailable")));
        QCOMPARE(Verdicts::color(Verdict::Active), std::optional<quint32>(StatusColors::Green));
        QCOMPARE(Verdicts::color(Verdict::Closed), std::optional<quint32>(StatusColors::Red));
        QCOMPARE(Verdicts::color(Verdict::Winding), std::optional<quint32>(StatusColors::OrangeRed));
        // An empty optional means that the verdict has no color of its own, which differs from
        // having some default color.
        QCOMPARE(Verdicts::color(Verdict::NotFound), std::nullopt);
        // A failure has a color of its own, none of a state's.
        const std::optional<quint32> failed = Verdicts::color(Verdict::Error);
        // This must come before the loop. An empty optional is unequal to every real color, so
        // without this check the loop would pass even if a failure had no color.
        QVERIFY(failed);
        for (StateCategory category :
             {StateCategory::Active, StateCategory::Ending, StateCategory::Ceased, StateCategory::Suspended})
            QVERIFY(RegisterStates::colorOf(category) != failed);
    }

    // Stored codes outlive the words: each verdict has its own, fixed, and reads back as itself.
    void codes()
    {
        // The order here follows the enum's values from Pending to Undetermined, because the loop
        // below collects the codes in that order and the lists are compared whole.
        const QStringList released = {QStringLiteral("pending"),
                                      QStringLiteral("invalid-number"),
                                      QStringLiteral("not-checked"),
                                      QStringLiteral("error"),
                                      QStringLiteral("active"),
                                      QStringLiteral("winding"),
                                      QStringLiteral("closed"),
                                      QStringLiteral("suspended"),
                                      QStringLiteral("not-found"),
                                      QStringLiteral("not-in-state-register"),
                                      QStringLiteral("not-in-tax-register"),
                                      QStringLiteral("undetermined")};
        QStringList codes;
        // Walks the enum by number, which needs its values to be consecutive. A verdict added in
        // between makes the lists differ; one added after Undetermined is not reached until this
        // bound is moved.
        for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value) {
            const auto verdict = static_cast<Verdict>(value);
            codes.append(Verdicts::code(verdict));
            QCOMPARE(Verdicts::fromCode(codes.last()), std::optional<Verdict>(verdict));
        }
        QCOMPARE(codes, released);
        // The words shown to the user are not accepted as a stored code, and neither is a null
        // string; both give no verdict instead of a default one.
        QCOMPARE(Verdicts::fromCode(QStringLiteral("действует")), std::nullopt);
        QCOMPARE(Verdicts::fromCode(QString()), std::nullopt);
    }

    // Bankruptcy, by the state register's code or by the tax register's words, has the color of a state
    // that is ending, wherever a state is colored.
    void bankruptcyHasOneColor()
    {
        const std::optional<quint32> ending = RegisterStates::colorOf(StateCategory::Ending);
        QCOMPARE(ending, std::optional<quint32>(StatusColors::OrangeRed));
        QCOMPARE(RegisterStates::categoryOf(u"4"), StateCategory::Ending);
        QCOMPARE(Verdicts::color(Verdicts::of(TaxStatus::Active, true, QStringLiteral("4"))), ending);
        // The record has no CKODSOST element, so the status has to come from the words. The
        // register's code 1 adds nothing heavier, so the ending color in the comparison below can
        // come only from the tax side.
        const TaxRecord bankrupt =
            TaxpayerStatus::read(200, QStringLiteral("<ROW><VUNP>100582333</VUNP><VKODS>Процедура банкротства"
                                                     "</VKODS></ROW>"));
        QCOMPARE(Verdicts::color(Verdicts::of(TaxpayerStatus::of(bankrupt), true, QStringLiteral("1"))), ending);
    }

    // Several verdicts share one group: suspended, not found, invalid number and undetermined are
    // all other remarks. A failed check and a skipped one form a separate group, since neither
    // says anything about the partner. Pending has an empty group text.
    void groups_data()
    {
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("group");
        QTest::newRow("pending") << Verdict::Pending << "";
        QTest::newRow("active") << Verdict::Active << "действует";
        QTest::newRow("winding") << Verdict::Winding << "ликвидация / банкротство";
        QTest::newRow("closed") << Verdict::Closed << "прекратил деятельность";
        QTest::newRow("suspended") << Verdict::Suspended << "прочие замечания";
        QTest::newRow("not found") << Verdict::NotFound << "прочие замечания";
        QTest::newRow("invalid number") << Verdict::InvalidNumber << "прочие замечания";
        QTest::newRow("undetermined") << Verdict::Undetermined << "прочие замечания";
        QTest::newRow("error") << Verdict::Error << "не проверено";
        QTest::newRow("not checked") << Verdict::NotChecked << "не проверено";
    }

    void groups()
    {
        QFETCH(Verdict, verdict);
        QFETCH(QString, group);
        QCOMPARE(Verdicts::groupText(Verdicts::groupOf(verdict)), group);
    }

    // One partner counts once: ending and ceased outweigh a barring, a barring outweighs every lighter
    // finding, and a number never checked has no barring to tell.
    void precedence_data()
    {
        // The verdict and the barring are separate inputs, so one verdict can appear with two
        // standings: active alone stays active, while active and barred becomes barred.
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<bool>("barred");
        QTest::addColumn<QString>("standing");
        QTest::newRow("pending") << Verdict::Pending << false << "";
        QTest::newRow("active") << Verdict::Active << false << "действует";
        QTest::newRow("active, barred") << Verdict::Active << true << "не допускается к госзакупкам";
        QTest::newRow("closed, barred") << Verdict::Closed << true << "прекратил деятельность";
        QTest::newRow("winding, barred") << Verdict::Winding << true << "ликвидация / банкротство";
        QTest::newRow("suspended, barred") << Verdict::Suspended << true << "не допускается к госзакупкам";
        QTest::newRow("suspended") << Verdict::Suspended << false << "прочие замечания";
        // An invalid number keeps its own standing even with the flag set, unlike the failed check
        // in the next row, where the barring is still shown.
        QTest::newRow("invalid number, barred") << Verdict::InvalidNumber << true << "прочие замечания";
        QTest::newRow("error, barred") << Verdict::Error << true << "не допускается к госзакупкам";
        QTest::newRow("error") << Verdict::Error << false << "не проверено";
    }

    void precedence()
    {
        QFETCH(Verdict, verdict);
        QFETCH(bool, barred);
        QFETCH(QString, standing);
        QCOMPARE(VerdictPrecedence::text(VerdictPrecedence::of(verdict, barred)), standing);
    }

    void precedenceOrdersHeaviestFirst()
    {
        // The order is compared by its texts, so this fixes both the sequence and the wording. The
        // empty standing that a pending verdict gets is not part of the order.
        QStringList texts;
        for (VerdictPrecedence::Standing standing : VerdictPrecedence::order())
            texts << VerdictPrecedence::text(standing);
        // The parentheses around the list are needed: without them the macro would take the commas
        // between the braces as separators of its own arguments.
        QCOMPARE(texts, (QStringList{"прекратил деятельность", "ликвидация / банкротство",
                                     "не допускается к госзакупкам", "прочие замечания", "не проверено", "действует"}));
    }

    void taxStatus_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<TaxStatus>("status");
        // A null code leaves the CKODSOST element out altogether, which is how the rows that test
        // the words force the status to be read from VKODS.
        const auto record = [](const char* code, const char* text) {
            QString xml = QStringLiteral("<ROW><VUNP>100582333</VUNP>");
            if (code)
                xml += QStringLiteral("<CKODSOST>%1</CKODSOST>").arg(QString::fromUtf8(code));
            return xml + QStringLiteral("<VKODS>%1</VKODS></ROW>").arg(QString::fromUtf8(text));
        };
        // The first rows show that a known code outranks the words: 1 is active with arbitrary
        // text beside it, and M means in liquidation although the text says active.
        QTest::newRow("code 1") << record("1", "что угодно") << TaxStatus::Active;
        QTest::newRow("code M") << record("M", "Действующий") << TaxStatus::InLiquidation;
        QTest::newRow("code Z") << record("Z", "") << TaxStatus::InLiquidation;
        QTest::newRow("code L") << record("L", "Действующий") << TaxStatus::Liquidated;
        QTest::newRow("text active") << record(nullptr, "Действующий") << TaxStatus::Active;
        QTest::newRow("text liquidated") << record(nullptr, "Ликвидирован") << TaxStatus::Liquidated;
        QTest::newRow("text in liquidation") << record(nullptr, "В процессе ликвидации") << TaxStatus::InLiquidation;
        QTest::newRow("text reorganisation") << record(nullptr, "В процессе реорганизации") << TaxStatus::InLiquidation;
        QTest::newRow("text excluded") << record(nullptr, "Исключен из ЕГР") << TaxStatus::Liquidated;
        // Code 9 is not known, so the words decide and give liquidated. An unknown code therefore
        // does not end in an unknown status by itself.
        QTest::newRow("unknown code falls back to text") << record("9", "Ликвидирован") << TaxStatus::Liquidated;
        // A record whose words are not recognised is unknown, while an answer without a record is
        // not found. Verdicts::of treats the two differently, so they must not be merged.
        QTest::newRow("text unknown") << record(nullptr, "Приостановлен") << TaxStatus::Unknown;
        QTest::newRow("no record") << "<ROWSET/>" << TaxStatus::NotFound;
        QTest::newRow("two characters") << "ab" << TaxStatus::NotFound;
    }

    void taxStatus()
    {
        QFETCH(QString, answer);
        QFETCH(TaxStatus, status);
        QCOMPARE(TaxpayerStatus::of(TaxpayerStatus::read(200, answer)), status);
    }

    void taxRecord()
    {
        // The entities in the name must come back as plain quotes, and the empty DLIKV element
        // must read as an empty date of change.
        const TaxRecord record = TaxpayerStatus::read(
            200, QStringLiteral("<ROW><VUNP>100582333</VUNP><VNAIMK>ООО &quot;А&quot;</VNAIMK><VKODS>Действующий"
                                "</VKODS><DLIKV></DLIKV></ROW>"));
        QVERIFY(record.found);
        QCOMPARE(record.shortName, QStringLiteral("ООО \"А\""));
        QCOMPARE(record.statusText, QStringLiteral("Действующий"));
        QCOMPARE(record.statusChanged, QString());
        // The body names a number, yet with status 404 it does not count as a record: the HTTP
        // status is weighed as well as the text.
        QVERIFY(!TaxpayerStatus::read(404, QStringLiteral("<VUNP>100582333</VUNP>")).found);
    }

    void shortInfo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("code");
        QTest::newRow("object") << 200 << hit("1") << true << "1";
        // Of several objects the first one counts, so the result is 3 and not 2. Its code is JSON
        // text here, and it reads the same as a number would.
        QTest::newRow("array") << 200 << "[" + hit("\"3\"") + "," + hit("2") + "]" << true << "3";
        QTest::newRow("byte order mark") << 200 << "\xEF\xBB\xBF" + hit("2") << true << "2";
        // From here to the 400 row are the answers that mean the number is not in the register.
        // They must return quietly; the shapes that must throw are in shortInfoFaults_data.
        QTest::newRow("empty body") << 200 << QByteArray() << false << "";
        QTest::newRow("blank body") << 200 << QByteArray(" \r\n") << false << "";
        QTest::newRow("empty array") << 200 << QByteArray("[]") << false << "";
        QTest::newRow("null") << 200 << QByteArray("null") << false << "";
        QTest::newRow("204") << 204 << QByteArray() << false << "";
        QTest::newRow("400") << 400 << QByteArray("{\"error\":\"bad\"}") << false << "";
        // A record without a status is still found, with an empty code. Its ngrn is text, whereas
        // hit writes a number, and both have to read as the same nine digits.
        QTest::newRow("no status record") << 200 << QByteArray("{\"ngrn\":\"100582333\"}") << true << "";
    }

    void shortInfo()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, found);
        QFETCH(QString, code);
        const RegisterInfo info = RegisterShortInfo::read(status, body);
        QCOMPARE(info.found, found);
        QCOMPARE(info.statusCode, code);
        // The number is checked only for a found record, because the rows that find nothing have
        // none to expect.
        if (found)
            QCOMPARE(info.number, QStringLiteral("100582333"));
    }

    void shortInfoMembers()
    {
        const RegisterInfo info = RegisterShortInfo::read(200, hit("1"));
        QCOMPARE(info.shortName, QStringLiteral("ООО \"А\""));
        QCOMPARE(info.name, QStringLiteral("Общество"));
        QCOMPARE(info.from, QStringLiteral("2003-02-12"));
        QCOMPARE(info.to, QString());
        QCOMPARE(info.statusText, QStringLiteral("Действующий"));
    }

    // The expected value is in milliseconds. Zero means try again at once, and -1 means that the
    // header gave no usable delay, so the two must stay distinct.
    void retryDelays_data()
    {
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("one second") << "1" << 1000;
        QTest::newRow("blanks") << " 2 " << 2000;
        QTest::newRow("zero") << "0" << 0;
        // An hour would be 3600000 ms, but the wait is cut to 60000 so that a server cannot hold
        // the check for longer than a minute.
        QTest::newRow("capped at a minute") << "3600" << 60000;
        // Dates are measured against the current clock: a past one leaves nothing to wait for and
        // gives 0, and the far one in the next row runs into the same cap as a long number.
        QTest::newRow("past date") << "Wed, 21 Oct 2015 07:28:00 GMT" << 0;
        QTest::newRow("far date capped") << "Wed, 21 Oct 2099 07:28:00 GMT" << 60000;
        QTest::newRow("negative") << "-5" << -1;
        QTest::newRow("missing") << "" << -1;
        QTest::newRow("words") << "soon" << -1;
    }

    void retryDelays()
    {
        QFETCH(QString, retryAfter);
        QFETCH(int, delayMs);
        QCOMPARE(ServiceCall::retryDelayMs(retryAfter), delayMs);
    }

    // These answers are failures, not absences. A page of HTML, a bare number or an array of texts
    // with status 200 must not read as an empty register, and 403 must throw where 204 and 400 do
    // not.
    void shortInfoFaults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << 200 << QByteArray("<html>сбой</html>");
        QTest::newRow("number") << 200 << QByteArray("42");
        QTest::newRow("array of texts") << 200 << QByteArray("[\"a\"]");
        QTest::newRow("403") << 403 << QByteArray();
    }

    void shortInfoFaults()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The macro also accepts exceptions derived from runtime_error, so a more specific type
        // can be thrown later without changing this test.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RegisterShortInfo::read(status, body));
    }
};

// No window system is needed for these checks, so a core application is enough. The moc include
// that follows is required because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(VerdictTest)
#include "tst_verdict.moc"
