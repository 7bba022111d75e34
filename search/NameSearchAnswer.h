#pragma once

class Memo;
class RestResponse;
class RestResponseDataSetAdapter;

// The data path of a name search once its answer has arrived, apart from the window: the answer check
// keeps the answer's JSON text in the memo; the hand-over parses the memo's text back and gives
// it, in its holder, to the JSON-to-table adapter, whose rebuild refills the result list.
namespace NameSearchAnswer
{
// False when the response holds no JSON value; the memo is then left as it was.
bool keepFormatted(const RestResponse& response, Memo& memo);

// Parses the memo's whole text. False when it is not exactly one JSON value; nothing is handed over then.
bool handOver(const Memo& memo, RestResponseDataSetAdapter& adapter);
} // namespace NameSearchAnswer
