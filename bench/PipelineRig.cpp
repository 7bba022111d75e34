/*
 * Takes one prepared answer through the steps of a name search and leaves the result in the public
 * members. The constructor links table, adapter and list once; each run then resets the response,
 * records the answer, and passes its text through the memo to the adapter, whose rebuilt table
 * fills the list.
 */
#include "bench/PipelineRig.h"

#include "platform/net/BodyDecoder.h"
#include "search/NameSearchAnswer.h"
#include "search/ResultDates.h"
#include "search/ResultListLayout.h"
#include "search/StatusColoring.h"

#include <stdexcept>

PipelineRig::PipelineRig()
    : table(ResultListLayout::tableColumns())
    , bindSource(&table)
{
    adapter.setDataset(&table);
    adapter.setNestedElements(true);
    adapter.setNestedElementsDepth(2);
    list.setItemLayout(ResultListLayout::itemLayout());
    list.resize(745, 520);
    link.setDataSource(&bindSource);
    link.setControl(&list);
    link.setAutoFill(true);
    link.setFillDisplayFieldName(ResultListLayout::displayFieldName());
    link.setFillExpressions(ResultListLayout::fillExpressions());
    // As the page does: the table's stamps become Minsk days before the link fills the list.
    QObject::connect(&adapter, &RestResponseDataSetAdapter::rebuilt, &list, [this] { showMinskDays(table); });
    // Attached after the connection above: Qt calls slots in the order they were connected, so the
    // conversion to days stays ahead of anything the link connects here.
    link.attachTo(&adapter);
}

void PipelineRig::run(QByteArray body)
{
    response.ResetToDefaults();
    {
        // What Execute holds while the answer check runs inside it.
        HttpAnswer answer;
        answer.httpVersion = "HTTP/1.1";
        answer.statusCode = 200;
        answer.reasonPhrase = "OK";
        answer.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        // The bytes belong to answer from here on, so the decoding below reads answer.body and not
        // the parameter.
        answer.body = std::move(body);
        const BodyText content = BodyDecoder::decode(answer.body, answer.headers, QStringLiteral("utf-8"),
                                                     BodyDecoder::BinaryTypes::LeaveEmpty);
        response.record(answer, content, QStringLiteral("http://127.0.0.1/api/v2/egr/getShortInfoByRegName/x"));
        if (!NameSearchAnswer::keepFormatted(response, memo))
            throw std::runtime_error("the answer check refused the answer");
    }
    // Works from the memo's text alone, since answer and content ended with the block above.
    if (!NameSearchAnswer::handOver(memo, adapter))
        throw std::runtime_error("the memo's text did not parse back");
    colorStatuses(list);
}
