#pragma once

#include "platform/BindSourceDB.h"
#include "platform/HttpTransport.h"
#include "platform/LinkFillControlToField.h"
#include "platform/ListView.h"
#include "platform/Memo.h"
#include "platform/MemTable.h"
#include "platform/RestResponse.h"
#include "platform/RestResponseDataSetAdapter.h"

#include <QByteArray>

// The components that a name search's answer passes through, linked as the window links them
// (RESTResponse, Memo1, RESTResponseDataSetAdapter, FDMemTable1, BindSourceDB1, LinkFillControlToField1,
// ListView1), without the window, the network and painting.
class PipelineRig
{
public:
    PipelineRig();

    // The way of one answer from its body bytes to the list filled and coloured, as the name search
    // runs it after the reset: body to text, the recorded response, the answer check with its
    // formatting into the memo, the parse back, the hand-over and the status colouring. Throws when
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
