/*
 * Follows a supplier's row from the loopback server through BarredCopy into a DossierWindow, and
 * checks the signs, the section's text and the report made of them. Each test, and each data row,
 * gets its own server, service and SQLite file, so a copy fetched by one cannot answer another.
 * The server's answer for the register has to be set before open(), because the window takes the
 * register while it loads. Counting the requests for the register's page tells a kept copy from
 * one fetched anew.
 */
#include "dossier/DossierHtml.h"
#include "dossier/DossierLoader.h"
#include "dossier/DossierWindow.h"
#include "registers/RegisterService.h"
#include "report/DossierReportHtml.h"
#include "storage/BarredCopy.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

namespace
{
// An upper limit only: the waits end as soon as the window is loaded.
constexpr int LoadTimeoutMs = 20000;
// Both the address served and the one pagesAsked() counts, so the two cannot drift apart.
const QByteArray PagePath = "/directory/api/v1/locked_suppliers/page";
const QString Stop = QStringLiteral("Госзакупки: в реестре поставщиков, временно не допускаемых к закупкам, с "
                                    "12.03.2026: ст. 16 Закона о госзакупках");

// The register's one page: the number's row as `row` has it (none when empty) beside another supplier's.
void serveRegister(LoopbackServer& server, const QString& number, const QByteArray& row)
{
    // This row is always served, so the register is not empty even when the number is missing from
    // it, and the lookup has to go by number.
    const QByteArray other = R"({"providerunp": 100000001, "name": "Другой", "baseincl": "иное",)"
                             R"( "adddate": 1773262800000, "deldate": null, "uuid": "o", "chainUuid": "o"})";
    QByteArray rows = other;
    // `row` holds the JSON fields without braces or number; both are added here.
    if (!row.isEmpty())
        rows += R"(, {"providerunp": )" + number.toLatin1() + ", " + row + "}";
    // totalPages is 1, so one fetch of the register makes one request, which lets pagesAsked()
    // count fetches.
    server.on(PagePath, LoopbackServer::text(R"({"content": [)" + rows + R"(], "totalPages": 1})", "application/json"));
}

int pagesAsked(const LoopbackServer& server)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == PagePath ? 1 : 0;
    return count;
}

// Text as a reader sees it, without tags or entities. Blocks and line breaks become '\n', which
// the two-line body of the row "barred" relies on.
QString plain(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Picks the register's signs by the stem "закупк", found in "Госзакупки" as well as in "к
// закупкам" of the unchecked sign. Signs of other sections are left out.
QList<DossierSign> procurementSigns(const DossierWindow& window)
{
    QList<DossierSign> found;
    for (const DossierSign& sign : window.signs()) {
        if (sign.text.contains(QStringLiteral("закупк")))
            found << sign;
    }
    return found;
}
} // namespace

// "Госзакупки" in the dossier: the number looked up in the program's copy of the register of barred
// suppliers, kept in an SQLite file of the test's own, against the loopback registers.
class DossierProcurementTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row. The service needs the server's address and the copy needs the
    // service, which sets the order here.
    void init()
    {
        m_server = std::make_unique<LoopbackServer>();
        EntityAnswers::install(*m_server);
        m_service = std::make_shared<RegisterService>(loopbackSettings(*m_server));
        StoreLocation location;
        // 0.sqlite, 1.sqlite and so on: a new file each time, so the copy starts empty and must
        // ask the server.
        location.sqliteFile = m_folder.filePath(QStringLiteral("%1.sqlite").arg(m_files++));
        // The location is captured by value because the function is kept by the copy after init()
        // has returned.
        m_copy = std::make_unique<BarredCopy>(m_service, [location] { return location; });
    }

    // Takes things down in the reverse order of use: the window was given a bare pointer to the
    // copy, so it has to go before the copy does.
    void cleanup()
    {
        m_window.reset();
        m_copy.reset();
        m_service.reset();
        m_server.reset();
    }

    void signsAndSection_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("signKind"); // -1: no sign of the register
        QTest::addColumn<QString>("signText");
        // Text the section must contain. Its first line is looked for in the report too.
        QTest::addColumn<QString>("body");

        // A null deldate means still barred, hence a stop sign. The adddate 1773262800000 is
        // 11.03.2026 21:00 UTC, which is midnight of 12.03.2026 at three hours ahead, so the
        // expected day depends on the time zone used.
        QTest::newRow("barred") << QByteArray(
            R"("name": "ООО Пример", "baseincl": "ст. 16 Закона о госзакупках",)"
            R"( "adddate": 1773262800000, "deldate": null, "uuid": "a", "chainUuid": "a")")
                                << true << int(SignKind::Stop) << Stop
                                << QStringLiteral(
                                       "в реестре с 12.03.2026\nОснование включения: ст. 16 Закона о госзакупках");
        // Left the register on 15.01.2025. Three years from then end on 15.01.2028, after the day
        // open() sets, 16.12.2026, so it is still a warning.
        QTest::newRow("formerly barred")
            << QByteArray(R"("name": "ООО Пример", "baseincl": "срыв поставки", "baseexcl": "решение суда",)"
                          R"( "adddate": 1622494800000, "deldate": 1736888400000, "uuid": "b", "chainUuid": "b")")
            << true << int(SignKind::Warning)
            << QStringLiteral(
                   "Госзакупки: был в реестре поставщиков, временно не допускаемых к закупкам, с 01.06.2021 по "
                   "15.01.2025 — меньше 3 лет назад: срыв поставки")
            << QStringLiteral("был в реестре с 01.06.2021 по 15.01.2025");
        // Left on 15.03.2019, so the three years ended in 2022: the section still tells of it, but
        // no sign is made.
        QTest::newRow("barred long ago") << QByteArray(
            R"("name": "ООО Пример", "baseincl": "срыв поставки", "adddate": 1045087200000,)"
            R"( "deldate": 1552597200000, "uuid": "c", "chainUuid": "c")")
                                         << true << -1 << QString()
                                         << QStringLiteral("был в реестре с 13.02.2003 по 15.03.2019");
        // An empty row leaves only the other supplier in the register.
        QTest::newRow("never") << QByteArray() << true << -1 << QString() << QStringLiteral("нет сведений");
        // The expected sign stops after the colon because the cause of the failure follows it; the
        // test compares only the beginning.
        QTest::newRow("no copy") << QByteArray() << false << int(SignKind::Unchecked)
                                 << QStringLiteral("не проверено: реестр поставщиков, временно не допускаемых к "
                                                   "закупкам — копия реестра не получена: ")
                                 << QStringLiteral("не получено");
    }

    void signsAndSection()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, reachable);
        QFETCH(int, signKind);
        QFETCH(QString, signText);
        QFETCH(QString, body);
        const QString number = EntityAnswers::facts().number;
        if (reachable)
            serveRegister(*m_server, number, row);
        else
            m_server->on(PagePath, LoopbackServer::status(503, "Service Unavailable"));

        DossierWindow* window = open();
        // The section's box is there at once, before any answer has come.
        QVERIFY(window->sectionBox(SectionKind::Procurement) != nullptr);
        QCOMPARE(window->sectionBox(SectionKind::Procurement)->title(), QStringLiteral("Госзакупки"));
        QVERIFY(QTest::qWaitFor([window] { return window->isLoaded(); }, LoadTimeoutMs));
        // The register's copy counts as one more answer beside the loader's own calls. With the
        // 503 the window still finishes loading, but must not claim that all answers came.
        QCOMPARE(window->status()->text().contains(
                     QStringLiteral("Получены все ответы: %1").arg(DossierLoader::callCount() + 1)),
                 reachable);

        const QList<DossierSign> signs = procurementSigns(*window);
        if (signKind < 0) {
            QVERIFY2(signs.isEmpty(), qPrintable(signs.value(0).text));
        } else {
            // Exactly one sign: the same entry must not be reported twice.
            QCOMPARE(signs.size(), 1);
            QCOMPARE(int(signs.first().kind), signKind);
            QVERIFY2(signs.first().text.startsWith(signText), qPrintable(signs.first().text));
        }
        const QString shown = plain(window->sectionBody(SectionKind::Procurement)->text());
        QVERIFY2(shown.contains(body), qPrintable(shown));
        // The copy's age, as it may be up to a day old.
        const QString age = QStringLiteral("копия реестра от ") + QDateTime::currentDateTime().toString("dd.MM.yyyy");
        // The copy's age goes by the real clock, not by the day set in open(). Without a copy no
        // age may be shown.
        QCOMPARE(shown.contains(age), reachable);

        // The report takes the section as the window has it.
        const QString report = plain(CheckReports::dossierHtml(window->dossier(), window->signs(), {}));
        QVERIFY(report.contains(QStringLiteral("Досье: Госзакупки")));
        // Only the part before the first line break is compared: for "barred" that is "в реестре с
        // 12.03.2026".
        QVERIFY2(report.contains(body.section(QLatin1Char('\n'), 0, 0)), qPrintable(report));
    }

    // A second dossier takes the copy kept; "Обновить" takes it anew.
    void reloadTakesTheCopyAnew()
    {
        serveRegister(*m_server, EntityAnswers::facts().number, QByteArray());
        DossierWindow* window = open();
        QVERIFY(QTest::qWaitFor([window] { return window->isLoaded(); }, LoadTimeoutMs));
        QCOMPARE(pagesAsked(*m_server), 1);

        // Shares the service and the copy with the first window. Being local, it is destroyed
        // before cleanup() resets the copy.
        DossierWindow other(loopbackSettings(*m_server), EntityAnswers::facts().number, nullptr, m_service,
                            m_copy.get());
        QVERIFY(QTest::qWaitFor([&other] { return other.isLoaded(); }, LoadTimeoutMs));
        QCOMPARE(pagesAsked(*m_server), 1);
        // The number is not in the register served here, which counts as an answer and not as a
        // failure.
        QCOMPARE(other.dossier().state(SectionKind::Procurement), SectionState::NothingRegistered);

        window->findChild<QPushButton*>(QStringLiteral("DossierReload"))->click();
        // click() runs the reload's handler directly, so this wait relies on isLoaded() being
        // false again by the time it returns.
        QVERIFY(QTest::qWaitFor([window] { return window->isLoaded(); }, LoadTimeoutMs));
        QCOMPARE(pagesAsked(*m_server), 2);
    }

    // Without the copy, the dossier has no such section (as every window made before it).
    void withoutTheCopyNoSection()
    {
        DossierWindow window(loopbackSettings(*m_server), EntityAnswers::facts().number, nullptr, m_service);
        QVERIFY(QTest::qWaitFor([&window] { return window.isLoaded(); }, LoadTimeoutMs));
        QVERIFY(!window.dossier().has(SectionKind::Procurement));
        QVERIFY(window.sectionBox(SectionKind::Procurement) == nullptr);
        // Not one request for the register's page: without a copy the window does not ask for it
        // by another way.
        QCOMPARE(pagesAsked(*m_server), 0);
    }

private:
    // Opens the window under test and returns it; m_window keeps the ownership until cleanup() or
    // the next open().
    DossierWindow* open()
    {
        m_window = std::make_unique<DossierWindow>(loopbackSettings(*m_server), EntityAnswers::facts().number, nullptr,
                                                   m_service, m_copy.get());
        // Fixes the day that the three years after leaving the register are counted to, so the
        // results don't change with the calendar.
        m_window->setToday(QDate(2026, 12, 16));
        m_window->show();
        return m_window.get();
    }

    QTemporaryDir m_folder;
    int m_files = 0;
    // Members are destroyed from the last to the first, so this order of declaration repeats that
    // of cleanup(): window, copy, service, server.
    std::unique_ptr<LoopbackServer> m_server;
    std::shared_ptr<RegisterService> m_service;
    std::unique_ptr<BarredCopy> m_copy;
    std::unique_ptr<DossierWindow> m_window;
};

VECTRIS_TEST_MAIN(DossierProcurementTest)
#include "tst_dossierprocurement.moc"
