/*
 * Colours the status text of each list item green by its wording, then red or orange-red by its
 * code, so a matching code overrides the green. A missing object or a colour that cannot be set
 * ends the tests of that item only: the loop ignores the result of colourItem and goes on to the
 * next one.
 */
#include "search/StatusColouring.h"

#include "platform/ListView.h"

#include <QString>

#include <optional>

namespace
{
const QString StatusText = QStringLiteral("Text7");
const QString StatusCode = QStringLiteral("Text8");

// Runs the five tests on one item; false as soon as an object is missing, which ends the item's tests.
bool colourItem(ListView& list, int item)
{
    const std::optional<QString> text = list.findObjectText(item, StatusText);
    if (!text)
        return false;
    if (*text == QStringLiteral("Действующий") && !list.setObjectColor(item, StatusText, StatusColours::Green))
        return false;

    struct CodeTest
    {
        const char* code;
        quint32 colour;
    };
    // For code "3" the first two passes match nothing and the third sets OrangeRed; a code outside
    // the table, such as "1", leaves the colour as it was.
    static constexpr CodeTest codeTests[] = {
        {"2", StatusColours::Red},
        {"5", StatusColours::Red},
        {"3", StatusColours::OrangeRed},
        {"4", StatusColours::OrangeRed},
    };
    for (const CodeTest& test : codeTests) {
        const std::optional<QString> code = list.findObjectText(item, StatusCode);
        if (!code)
            return false;
        if (*code == QLatin1String(test.code) && !list.setObjectColor(item, StatusText, test.colour))
            return false;
    }
    return true;
}
} // namespace

void colourStatuses(ListView& list)
{
    const int count = list.itemCount();
    for (int item = 0; item < count; ++item)
        colourItem(list, item);
}
