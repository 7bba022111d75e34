#include "search/StatusColoring.h"

#include "platform/listview/ListView.h"
#include "registers/RegisterStates.h"

#include <QString>

#include <optional>

namespace
{
const QString StatusText = QStringLiteral("Text7");
const QString StatusCode = QStringLiteral("Text8");
const QString Active = QStringLiteral("Действующий");

// Runs the tests on one item; false as soon as an object is missing, which ends the item's tests.
bool colorItem(ListView& list, int item, int statusText, int statusCode)
{
    if (statusText < 0)
        return false;
    if (list.objectTextViewAt(item, statusText) == Active
        && !list.setObjectColorAt(item, statusText, StatusColors::Green))
        return false;
    if (statusCode < 0)
        return false;

    // A view: the list's texts do not change while it is read.
    // Only the text gives green; a code gives the color of a state that is ending, ceased or suspended,
    // and only as the register writes it, without blanks.
    const QStringView code = list.objectTextViewAt(item, statusCode);
    if (code.isEmpty() || code.trimmed().size() != code.size())
        return true;
    const StateCategory category = RegisterStates::categoryOf(code);
    const std::optional<quint32> color = RegisterStates::colorOf(category);
    if (category != StateCategory::Active && color && !list.setObjectColorAt(item, statusText, *color))
        return false;
    return true;
}
} // namespace

void colorStatuses(ListView& list)
{
    const int statusText = list.objectIndex(StatusText);
    const int statusCode = list.objectIndex(StatusCode);
    const int count = list.itemCount();
    // The view hears of the new colors once, when every item has been tested.
    list.beginUpdate();
    for (int item = 0; item < count; ++item)
        colorItem(list, item, statusText, statusCode);
    list.endUpdate();
}
