/*
 * Maps the services' addresses to the sample data and turns what a lookup finds into a reply. Each
 * handler cuts its argument out of the path or the query, asks SampleRegisters, SampleHistories,
 * SampleJournal, SamplePages or SampleSources for the body, and picks the status when there is
 * none. That status differs from service to service, 404, 400 or 204, and clients see the
 * difference, so the handlers can't share one "not found" reply. The handlers keep no state; what
 * changes between requests is the day in SampleDays, which the day route sets.
 */
#include "tools/standin/SampleRoutes.h"

#include "tests/support/LoopbackServer.h"
#include "tools/standin/SampleDays.h"
#include "tools/standin/SampleHistories.h"
#include "tools/standin/SampleJournal.h"
#include "tools/standin/SamplePages.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleSources.h"

#include <QUrlQuery>

namespace
{
const QByteArray searchPath = "/api/v2/egr/getShortInfoByRegName";
const QByteArray shortInfoPath = "/api/v2/egr/getShortInfoByRegNum/";
const QByteArray registerPath = "/api/v2/egr/";
const QByteArray journalPath = "/api/v2/egr/getEventByPeriod/";
const QByteArray dayPath = "/standin/day";
const QByteArray html = "text/html; charset=utf-8";

QString queryValue(const RecordedRequest& request, const QString& name)
{
    // A missing parameter gives an empty string, which the lookups treat as an unknown number and
    // toInt() turns into 0.
    return QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(name, QUrl::FullyDecoded);
}

LoopbackServer::Reply errorPage(int status, const QByteArray& reason)
{
    // The status is the caller's choice because the same HTML page also goes out with 200, where
    // only the body shows the failure.
    LoopbackServer::Reply reply = LoopbackServer::text(SampleRegisters::errorPage(), html);
    reply.status = status;
    reply.reason = reason;
    return reply;
}

LoopbackServer::Reply taxpayer(const RecordedRequest& request)
{
    const SampleRegisters::Entity* entity = SampleRegisters::answeredEntity(queryValue(request, "unp"));
    if (!entity)
        return errorPage(404, "Not Found");
    return LoopbackServer::text(SampleRegisters::taxpayerAnswer(*entity), "text/xml; charset=UTF-8");
}

LoopbackServer::Reply search(const RecordedRequest& request)
{
    // The name arrives percent-encoded behind the search path and its "/"; nothing there is an empty name.
    const QByteArray encoded = request.path().mid(searchPath.size() + 1);
    // Decoding works on bytes first and reads UTF-8 afterwards, since one Cyrillic letter arrives
    // as two escapes. For the bare search path mid() starts past the end and yields an empty name,
    // which searchAnswer() answers with an empty array.
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)).trimmed();
    if (name.compare(SampleRegisters::failingName(), Qt::CaseInsensitive) == 0)
        return errorPage(200, "OK");
    if (name.compare(SampleRegisters::serverErrorName(), Qt::CaseInsensitive) == 0)
        return errorPage(500, "Internal Server Error");
    return LoopbackServer::text(SampleRegisters::searchAnswer(name), "application/json;charset=UTF-8");
}

// The register answers 400 for a number it does not know.
LoopbackServer::Reply shortInfo(const RecordedRequest& request)
{
    const SampleRegisters::Entity* entity =
        SampleRegisters::answeredEntity(QString::fromLatin1(request.path().mid(shortInfoPath.size())));
    if (!entity)
        return LoopbackServer::status(400, "Bad Request");
    return LoopbackServer::text(SampleRegisters::shortInfoAnswer(*entity), "application/json;charset=UTF-8");
}

// The other calls by number, /api/v2/egr/<call>/<number>: 204 for a number the register does not know or a
// call that has nothing for it, 404 for a call it does not offer.
LoopbackServer::Reply perNumber(const RecordedRequest& request)
{
    // Exactly a call and a number must remain. A trailing slash makes a third, empty part and ends
    // in 404, and so would a journal address with its two dates.
    const QList<QByteArray> parts = request.path().mid(registerPath.size()).split('/');
    if (parts.size() != 2)
        return LoopbackServer::status(404, "Not Found");
    // Walks the enum by value, so the calls from ShortInfo to Events must stay contiguous; one
    // added after Events is answered with 404 until this bound moves. The call name is matched
    // before the number is looked at, so an unknown call is 404 even for a known number.
    for (int i = int(RegisterCall::ShortInfo); i <= int(RegisterCall::Events); ++i) {
        const auto call = RegisterCall(i);
        if (ServiceAddresses::callName(call).toLatin1() != parts.at(0))
            continue;
        const SampleRegisters::Entity* entity = SampleRegisters::answeredEntity(QString::fromLatin1(parts.at(1)));
        // An unknown entity and an empty history both end as an empty body, hence one 204 for the
        // two cases.
        const QByteArray body = entity ? SampleHistories::answer(*entity, call) : QByteArray();
        if (body.isEmpty())
            return LoopbackServer::status(204, "No Content");
        return LoopbackServer::text(body, "application/json;charset=UTF-8");
    }
    return LoopbackServer::status(404, "Not Found");
}

// The journal of every entity over a period, /api/v2/egr/getEventByPeriod/<dd.MM.yyyy>/<dd.MM.yyyy>.
LoopbackServer::Reply journal(const RecordedRequest& request)
{
    const QList<QByteArray> parts = request.path().mid(journalPath.size()).split('/');
    const QString format = QStringLiteral("dd.MM.yyyy");
    // value() gives an empty array for a part that isn't there, so both dates can be read before
    // the count is checked; an empty text makes an invalid date.
    const QDate from = QDate::fromString(QString::fromLatin1(parts.value(0)), format);
    const QDate to = QDate::fromString(QString::fromLatin1(parts.value(1)), format);
    if (parts.size() != 2 || !from.isValid() || !to.isValid())
        return LoopbackServer::status(400, "Bad Request");
    const QByteArray body = SampleJournal::periodAnswer(from, to);
    if (body.isEmpty())
        return LoopbackServer::status(204, "No Content");
    return LoopbackServer::text(body, "application/json;charset=UTF-8");
}

// The stand-in's day: /standin/day tells it, /standin/day/<N> moves it there, so a demo that runs moves on.
LoopbackServer::Reply dayControl(const RecordedRequest& request)
{
    const QByteArray wanted = request.path().mid(dayPath.size() + 1);
    bool number = true;
    // With nothing after the path the current day is taken and set again, which changes nothing,
    // so one handler serves both asking and moving. Text that is no number clears the flag and
    // gives 404 before the day is touched.
    const int day = wanted.isEmpty() ? SampleDays::day() : wanted.toInt(&number);
    if (!number)
        return LoopbackServer::status(404, "Not Found");
    SampleDays::setDay(day);
    // Reads the day back instead of echoing the request, so the caller sees the day that
    // SampleDays really holds.
    return LoopbackServer::text(QByteArray::number(SampleDays::day()) + '\n');
}

LoopbackServer::Handler delayed(int delayMs, LoopbackServer::Handler answer)
{
    // The closure owns the handler and the delay, so it can outlive the call that installs it. The
    // answer is made first and the delay written on it afterwards, replacing whatever delay the
    // handler had set.
    return [delayMs, answer = std::move(answer)](const RecordedRequest& request) {
        LoopbackServer::Reply reply = answer(request);
        reply.delayBeforeMs = delayMs;
        return reply;
    };
}
} // namespace

void installSampleRegisters(LoopbackServer& server, int delayMs)
{
    server.on("/grp/getData", delayed(delayMs, taxpayer));
    server.on(searchPath, delayed(delayMs, search)); // an empty name
    server.onPrefix(searchPath + '/', delayed(delayMs, search));
    server.onPrefix(shortInfoPath, delayed(delayMs, shortInfo));
    // This prefix also covers shortInfoPath and journalPath, so those addresses match two entries,
    // and which one answers is up to LoopbackServer's matching. Check that before changing the
    // order or adding a path below it.
    server.onPrefix(registerPath, delayed(delayMs, perNumber));
    server.onPrefix(journalPath, delayed(delayMs, journal));
    // The day routes are installed without delayed(), so moving the day doesn't wait even when the
    // registers are made slow.
    server.on(dayPath, dayControl);
    server.onPrefix(dayPath + '/', dayControl);
    server.on("/egrn/QR.jsp", delayed(delayMs, [](const RecordedRequest& request) {
                  return LoopbackServer::text(SamplePages::extractPage(queryValue(request, "N")), html);
              }));
    server.on("/directory/api/v1/locked_suppliers/page", delayed(delayMs, [](const RecordedRequest& request) {
                  return LoopbackServer::text(SampleSources::barredSuppliersPage(queryValue(request, "page").toInt(),
                                                                                 queryValue(request, "size").toInt()),
                                              "application/json");
              }));
    server.on("/api/licenses/getAllPaged", delayed(delayMs, [](const RecordedRequest& request) {
                  const QString number = queryValue(request, "unp");
                  // Tested before the answer is built, as licenceAnswer() itself would give this
                  // number an ordinary empty list.
                  if (number == SampleSources::licenceFailureNumber())
                      return errorPage(500, "Internal Server Error");
                  return LoopbackServer::text(SampleSources::licenceAnswer(number), "application/json");
              }));
    server.on("/debtor/", delayed(delayMs, [](const RecordedRequest&) {
                  return LoopbackServer::text(SamplePages::debtorPage(), html);
              }));
}
