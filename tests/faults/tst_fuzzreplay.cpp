// Every seed of the fuzzers and every input that once failed them, through the same target functions:
// a crash, a sanitizer report or a failed check stops this test as it stopped the fuzzer.
#include "fuzz/targets/FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
using Target = void (*)(const std::uint8_t*, std::size_t);

// Pairs a target function with the folder name its inputs are stored under. A name that matches no
// folder yields no rows rather than an error.
struct NamedTarget
{
    const char* folder; // under fuzz/corpus/ and fuzz/regressions/
    Target run;
};

const NamedTarget targets[] = {
    {"request_address", &FuzzTargets::requestAddress},
    {"body_to_text", &FuzzTargets::bodyToText},
    {"taxpayer_extraction", &FuzzTargets::taxpayerExtraction},
    {"json_answer", &FuzzTargets::jsonAnswer},
    {"ca_issuers", &FuzzTargets::caIssuers},
    {"list_reader", &FuzzTargets::listReader},
    {"partner_reader", &FuzzTargets::partnerReader},
    {"barred_supplier_reader", &FuzzTargets::barredSupplierReader},
    {"licence_reader", &FuzzTargets::licenceReader},
    {"journal_day", &FuzzTargets::journalDay},
};
} // namespace

// Lets the function pointer serve as a column type in the test data table.
Q_DECLARE_METATYPE(Target)

class FuzzReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void inputs_data();
    void inputs();
};

void FuzzReplayTest::inputs_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("path");
    int seeds = 0;
    for (const NamedTarget& target : targets) {
        for (const char* kind : {"corpus", "regressions"}) {
            const QDir folder(QStringLiteral(VECTRIS_FUZZ_DIR "/%1/%2").arg(kind, target.folder));
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
                // One row per file, tagged like corpus/json_answer/name, so a failure names the
                // input that caused it.
                QTest::addRow("%s/%s/%s", kind, target.folder, qPrintable(name)) << target.run << folder.filePath(name);
                // Adds 1 for "corpus" and 0 for "regressions", so the check after the loops fails
                // when only regressions are found.
                seeds += kind[0] == 'c';
            }
        }
    }
    QVERIFY2(seeds > 0, "no seed corpus found under " VECTRIS_FUZZ_DIR);
}

// Compares no result: a row passes when the target returns without stopping the process or failing
// a check. A file that cannot be opened fails its row before the target runs.
void FuzzReplayTest::inputs()
{
    QFETCH(Target, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    target(reinterpret_cast<const std::uint8_t*>(input.constData()), static_cast<std::size_t>(input.size()));
}

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "tst_fuzzreplay.moc"
