#pragma once

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/listview/ListView.h"
#include "platform/net/HttpTransport.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/Memo.h"

#include <QByteArray>

// The components that a name search's answer passes through, linked as the window links them
// (RESTResponse, Memo1, RESTResponseDataSetAdapter, FDMemTable1, BindSourceDB1, LinkFillControlToField1,
// ListView1), without the window, the network and painting.
class PipelineRig
{
public:
    PipelineRig();

    // The way of one answer from its body bytes to the list filled and colored, as the name search
    // runs it after the reset: body to text, the recorded response, the answer check with its
    // formatting into the memo, the parse back, the hand-over and the status coloring. Throws when
    // the answer is not accepted. The body is let go of once the answer check is done, as the
    // request lets go of it when Execute returns.
    void run(QByteArray body);

    RestResponse response;
    Memo memo;
    MemTable table;
    RestResponseDataSetAdapter adapter;
    BindSourceDB bindSource;
    ListView list;
    LinkFillControlToField link;
};
