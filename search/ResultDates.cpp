#include "search/ResultDates.h"

#include "platform/listview/ListView.h"
#include "registers/MinskDay.h"

void showMinskDays(ListView& list)
{
    const int objects[] = {list.objectIndex(QStringLiteral("Text5")), list.objectIndex(QStringLiteral("Text6"))};
    const int count = list.itemCount();
    list.beginUpdate();
    for (int item = 0; item < count; ++item) {
        for (const int object : objects) {
            if (object < 0)
                continue;
            const QStringView stamp = list.objectTextViewAt(item, object);
            if (stamp.size() > 10)
                list.setObjectTextAt(item, object, MinskDay::isoText(stamp));
        }
    }
    list.endUpdate();
}
