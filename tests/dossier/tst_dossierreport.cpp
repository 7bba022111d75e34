#include "dossier/DossierWindow.h"
#include "registers/DossierTexts.h"
#include "report/ReportActions.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace
{
// The text of a PDF without blanks or line breaks, so that a line the PDF wraps still matches.
QString squeezed(const QString& text)
{
    return QString(text).remove(QRegularExpression(QStringLiteral("\\s+")));
}
} // namespace

// "Справка (PDF)" of a number whose dossier has been loaded holds the dossier's signs and sections, each
// with its sources; without a loaded dossier it holds none of them.
class DossierReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportWithoutDossier();
    void reportWithLoadedDossier();

private:
    QString savedReport();

    WindowFixture m_fixture;
    QTemporaryDir m_folder;
};

void DossierReportTest::init()
{
    QVERIFY(m_fixture.start());
    EntityAnswers::install(m_fixture.server());
    m_fixture.lookUp(EntityAnswers::facts().number);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.window().lookupPage()->lastRecord().isValid(), 20000);
}

void DossierReportTest::cleanup()
{
    m_fixture.stop();
}

QString DossierReportTest::savedReport()
{
    const QString path = m_folder.filePath(QStringLiteral("справка.pdf"));
    QFile::remove(path);
    ReportActions* actions = m_fixture.window().reportActions();
    actions->setFileNameChooser([path](QWidget*, const QString&) { return path; });
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    actions->pdfAction()->trigger();
    if (!saved.wait(30000))
        return QString();
    return pdfText(path);
}

void DossierReportTest::reportWithoutDossier()
{
    const QString text = savedReport();
    QVERIFY(text.contains(QStringLiteral("Справка о проверке контрагента")));
    QVERIFY2(!text.contains(QStringLiteral("Досье")), qPrintable(text));

    // A dossier still loading is not printed either.
    m_fixture.window().openDossier(EntityAnswers::facts().number);
    DossierWindow* window = m_fixture.window().dossierWindow(EntityAnswers::facts().number);
    QVERIFY(window);
    window->close();
    QVERIFY(!window->isLoaded());
    QVERIFY(!savedReport().contains(QStringLiteral("Досье")));
}

void DossierReportTest::reportWithLoadedDossier()
{
    const EntityAnswers::Facts facts = EntityAnswers::facts();
    m_fixture.window().openDossier(facts.number);
    DossierWindow* window = m_fixture.window().dossierWindow(facts.number);
    QVERIFY(window);
    QVERIFY(QTest::qWaitFor([window] { return window->isLoaded(); }, 20000));

    const QString text = squeezed(savedReport());
    // After the report's own content.
    QVERIFY(text.indexOf(QStringLiteral("Источники")) < text.indexOf(QStringLiteral("Досье:признаки")));
    for (SectionKind kind : Dossiers::kinds())
        QVERIFY2(text.contains(squeezed(QStringLiteral("Досье: ") + Dossiers::title(kind))),
                 qPrintable(Dossiers::title(kind)));
    for (const DossierSign& sign : window->signs())
        QVERIFY2(text.contains(squeezed(sign.text)), qPrintable(sign.text));
    QVERIFY(text.contains(
        squeezed(QStringLiteral("Положительный признак: Зарегистрирован ") + DossierTexts::day(facts.registered))));
    for (const QString& expected :
         {facts.fullName, facts.addresses.first(), facts.activityCodes.first(), facts.registeringBody, facts.email})
        QVERIFY2(text.contains(squeezed(expected)), qPrintable(expected));
    // Each section with its source and the time of its answer.
    QVERIFY(text.contains(squeezed(QStringLiteral("Источник: ") + m_fixture.server().baseUrl()
                                   + QStringLiteral("/api/v2/egr/getBaseInfoByRegNum/") + facts.number
                                   + QStringLiteral(" · HTTP 200"))));
    QCOMPARE(text.count(QStringLiteral("Источник:") + m_fixture.server().baseUrl()), 7);
}

VECTRIS_TEST_MAIN(DossierReportTest)
#include "tst_dossierreport.moc"
