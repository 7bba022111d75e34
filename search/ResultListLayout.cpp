/*
 * Describes the result list as plain data: the table's columns, which column fills which item
 * object, and where each object is drawn. The three parts are tied by name alone, so a column
 * renamed in tableColumns must be renamed in fillExpressions too, and a TextN name must match
 * between fillExpressions and itemLayout.
 */
#include "search/ResultListLayout.h"

namespace
{
constexpr int ItemHeight = 70;

ListItemObject textObject(const QString& name, QRect place, int pixelSize, bool bold, Qt::Alignment alignment,
                          std::optional<quint32> color, bool wraps)
{
    ListItemObject object;
    object.name = name;
    object.place = place;
    object.pixelSize = pixelSize;
    object.bold = bold;
    object.alignment = alignment;
    object.color = color;
    object.wraps = wraps;
    return object;
}
} // namespace

namespace ResultListLayout
{
QList<MemTableColumn> tableColumns()
{
    // A dotted name is a field inside a nested object. The sample stamp below is 29 characters
    // long and so fits the width of 30; showMinskDays later replaces it with a 10-character day,
    // finding dfrom and dto by these names.
    return {
        {QStringLiteral("ngrn"), 20},
        // Whole stamps ("2003-02-12T22:00:00.000+00:00"), which become days in Minsk once the list is filled.
        {QStringLiteral("dfrom"), 30},
        {QStringLiteral("dto"), 30},
        {QStringLiteral("nsi00219"), 20},
        {QStringLiteral("nsi00219.vnsostk"), 500},
        {QStringLiteral("nsi00219.nsi00219"), 20},
        {QStringLiteral("nsi00219.nksost"), 20},
        {QStringLiteral("vnaim"), 750},
        {QStringLiteral("vfn"), 100},
    };
}

QString displayFieldName()
{
    return QStringLiteral("vnaim");
}

QList<FillExpression> fillExpressions()
{
    // Text1 has to stay the registration number, because ListView1ItemClick reads it back from the
    // item for the lookup.
    return {
        {QStringLiteral("ngrn"), QStringLiteral("Text1")},
        {QStringLiteral("vfn"), QStringLiteral("Text4")},
        {QStringLiteral("vnaim"), QStringLiteral("Text2")},
        {QStringLiteral("dfrom"), QStringLiteral("Text5")},
        {QStringLiteral("dto"), QStringLiteral("Text6")},
        {QStringLiteral("nsi00219.vnsostk"), QStringLiteral("Text7")},
        {QStringLiteral("nsi00219.nksost"), QStringLiteral("Text8")},
    };
}

ListItemLayout itemLayout()
{
    // A font size of 0 keeps the list's own; no color keeps the list's text color.
    constexpr Qt::Alignment leadingCentre = Qt::AlignLeading | Qt::AlignVCenter;
    constexpr Qt::Alignment leadingTop = Qt::AlignLeading | Qt::AlignTop;
    // Places are x, y, width, height within the item. The last row starts at 56 and is 14 high,
    // which ends exactly at ItemHeight, 70. The dates stand side by side: 3 + 80 = 83 starts
    // Text6, and 83 + 80 = 163 starts Text7.
    const QList<ListItemObject> objects = {
        textObject(QStringLiteral("Text1"), {3, 0, 94, 22}, 0, true, leadingCentre, std::nullopt, true),
        textObject(QStringLiteral("Text2"), {3, 21, 366, 36}, 10, false, leadingTop, std::nullopt, true),
        textObject(QStringLiteral("Text4"), {102, 0, 315, 22}, 0, true, leadingTop, 0xFF000000, false),
        textObject(QStringLiteral("Text5"), {3, 56, 80, 14}, 11, false, Qt::AlignHCenter | Qt::AlignTop, 0xFF000080,
                   false),
        textObject(QStringLiteral("Text6"), {83, 56, 80, 14}, 11, false, Qt::AlignCenter, 0xFFFF0000, false),
        textObject(QStringLiteral("Text7"), {163, 45, 250, 27}, 11, true, leadingCentre, std::nullopt, true),
    };
    // Has no place or font because it is not drawn, yet it must be in the layout so that
    // nsi00219.nksost has an object to go to.
    ListItemObject statusCode;
    statusCode.name = QStringLiteral("Text8");
    statusCode.visible = false;

    ListItemLayout layout(ItemHeight, objects + QList<ListItemObject>{statusCode});
    layout.setToolTipObject(QStringLiteral("Text2"));
    return layout;
}
} // namespace ResultListLayout
