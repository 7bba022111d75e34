// Runs the way of one 100 000-hit answer through the program once and prints, as one JSON object, the
// resident memory before the answer exists, the peak after it has been listed, and the answer's size.

#include "bench/AnswerGenerator.h"
#include "bench/PipelineRig.h"
#include "platform/memory/LargeBuffers.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QLocale>

#include <cstdio>

namespace
{
// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in kB.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    // The program's own allocation policy, as app/main.cpp sets it.
    LargeBuffers::keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int hits = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));

    PipelineRig rig;
    const long idleKb = statusKb("VmRSS:");
    QByteArray body = AnswerGenerator::registerSearchAnswer(hits);
    const qsizetype answerBytes = body.size();
    rig.run(std::move(body));
    rig.list.listView()->doItemsLayout();
    const long peakKb = statusKb("VmHWM:");
    const long endKb = statusKb("VmRSS:");
    // What the memo's indented text (UTF-8) takes.
    const long long memoBytes = rig.memo.textUtf8().size();
    std::printf("{\"hits\": %d, \"items\": %d, \"answer_bytes\": %lld, \"idle_kb\": %ld, \"peak_kb\": %ld, "
                "\"end_kb\": %ld, \"memo_bytes\": %lld}\n",
                hits, rig.list.itemCount(), static_cast<long long>(answerBytes), idleKb, peakKb, endKb, memoBytes);
    return rig.list.itemCount() == hits ? 0 : 1;
}
