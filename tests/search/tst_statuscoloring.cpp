/*
 * Runs colorStatuses() on lists filled the way the name search fills them and reads back the color
 * of each text object. JSON text goes through the strict parser into a holder, the adapter turns
 * it into table rows, and the link fills the list from them. Only then does a test call
 * colorStatuses(), because a new fill puts the colors back. Two tests skip that chain and fill a
 * bare list by hand, to leave out objects the real layout has.
 */
#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/listview/ListView.h"
#include "platform/table/MemTable.h"
#include "registers/RegisterStates.h"
#include "search/ResultListLayout.h"
#include "search/StatusColoring.h"
#include "search/TAdapterJSONValue.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QListView>

namespace
{
// The table, adapter, fill link and list of the name search, wired as the window wires them.
struct ResultList
{
    // The table is declared before the source, so it is already built when the source's
    // constructor receives its address. The nested depth of 2 lets members inside "nsi00219" reach
    // the list along with the hit's own.
    ResultList()
        : table(ResultListLayout::tableColumns())
        , source(&table)
    {
        list.setItemLayout(ResultListLayout::itemLayout());
        adapter.setDataset(&table);
        adapter.setNestedElements(true);
        adapter.setNestedElementsDepth(2);
        link.setDataSource(&source);
        link.setControl(&list);
        link.setAutoFill(true);
        link.setFillDisplayFieldName(ResultListLayout::displayFieldName());
        link.setFillExpressions(ResultListLayout::fillExpressions());
        link.attachTo(&adapter);
    }

    // Text that does not parse fails the check and returns from here, so the adapter keeps what it
    // had. May be called again on the same object: the new answer then replaces the rows and items
    // of the earlier one.
    void handOver(const QString& json)
    {
        std::optional<JsonValue> value = Json::parseStrict(json);
        QVERIFY2(value, qPrintable(json));
        adapter.setResponseJSON(std::make_shared<TAdapterJSONValue>(std::move(value)));
        adapter.setActive(true);
    }

    // An object without a color of its own reports the palette's text color. It is read from the
    // list itself, as the palette depends on the platform and style.
    quint32 defaultColor() const { return list.listView()->palette().color(QPalette::Text).rgba(); }

    MemTable table;
    BindSourceDB source;
    RestResponseDataSetAdapter adapter;
    LinkFillControlToField link;
    ListView list;
};

// Stands for "no color of its own" in the tables below.
constexpr quint32 Uncolored = 0;

// Builds an object with nothing but a name and a place, for layouts that leave out "Text7" or
// "Text8".
ListItemObject namedObject(const QString& name)
{
    ListItemObject object;
    object.name = name;
    object.place = {0, 0, 100, 20};
    return object;
}
} // namespace

// Qt Test calls colorOfHit() once for each row of colorOfHit_data(), which it finds by the "_data"
// ending. The other slots run once each.
class TestStatusColoring : public QObject
{
    Q_OBJECT

private slots:
    void colorOfHit_data();
    void colorOfHit();
    void everyItemIsColoredIndependently();
    void hiddenItemsAreColoredToo();
    void refillStartsFromLayoutColors();
    void emptyAnswerLeavesNothingToDo();
    void itemWithoutCodeObjectKeepsEarlierColor();
    void itemWithoutStatusObjectIsLeftAlone();
};

void TestStatusColoring::colorOfHit_data()
{
    QTest::addColumn<QString>("hit");
    QTest::addColumn<quint32>("color");

    // The code is put in without quotes, so the caller picks its JSON type: "\"2\"" gives the
    // string "2", while "2" gives a number and "null" a null.
    const auto withStatus = [](const QString& status, const QString& code) {
        return QStringLiteral(R"({"ngrn":"190000001","vnaim":"ООО Ромашка","nsi00219":{"vnsostk":"%1","nksost":%2}})")
            .arg(status, code);
    };
    // With the active status, codes 2 to 5 outrank the green of the status text, while 1, 6 and a
    // null code leave it green.
    QTest::newRow("active, code 1") << withStatus("Действующий", "\"1\"") << StatusColors::Green;
    QTest::newRow("active, code 2") << withStatus("Действующий", "\"2\"") << StatusColors::Red;
    QTest::newRow("active, code 3") << withStatus("Действующий", "\"3\"") << StatusColors::OrangeRed;
    QTest::newRow("active, code 4") << withStatus("Действующий", "\"4\"") << StatusColors::OrangeRed;
    QTest::newRow("active, code 5") << withStatus("Действующий", "\"5\"") << StatusColors::Red;
    QTest::newRow("active, code 6") << withStatus("Действующий", "\"6\"") << StatusColors::Green;
    QTest::newRow("active, no code") << withStatus("Действующий", "null") << StatusColors::Green;
    // The status text must match exactly: other case or a blank at either end gives no green, and
    // code 1 adds no color itself.
    QTest::newRow("lower case") << withStatus("действующий", "\"1\"") << Uncolored;
    QTest::newRow("upper case") << withStatus("ДЕЙСТВУЮЩИЙ", "\"1\"") << Uncolored;
    QTest::newRow("trailing blank") << withStatus("Действующий ", "\"1\"") << Uncolored;
    QTest::newRow("leading blank") << withStatus(" Действующий", "\"1\"") << Uncolored;
    // Under any other status the code alone decides: 1 gives nothing, 2 still gives red and 3
    // orange-red.
    QTest::newRow("other status, code 1") << withStatus("Ликвидирован", "\"1\"") << Uncolored;
    QTest::newRow("other status, code 2") << withStatus("Ликвидирован", "\"2\"") << StatusColors::Red;
    QTest::newRow("other status, code 3") << withStatus("В процессе ликвидации", "\"3\"") << StatusColors::OrangeRed;
    // The whole code is compared, so neither "2 " nor "22" counts as 2.
    QTest::newRow("code with a blank") << withStatus("Ликвидирован", "\"2 \"") << Uncolored;
    QTest::newRow("code 22") << withStatus("Ликвидирован", "\"22\"") << Uncolored;
    // A numeric code works like its text, and 2.0 is taken as 2.
    QTest::newRow("code as number 2") << withStatus("Ликвидирован", "2") << StatusColors::Red;
    QTest::newRow("code as number 4") << withStatus("Действующий", "4") << StatusColors::OrangeRed;
    QTest::newRow("code as number 2.0") << withStatus("Ликвидирован", "2.0") << StatusColors::Red;
    // Member names are found whatever their case, for the outer object and for the two members
    // inside it.
    QTest::newRow("code in upper-case member")
        << R"({"NSI00219":{"VNSOSTK":"Действующий","NKSOST":"3"}})" << StatusColors::OrangeRed;
    // A hit without usable status data still makes an item, only an uncolored one. The last row is
    // a bare string equal to the active status, which must not be mistaken for one.
    QTest::newRow("without nsi00219") << R"({"ngrn":"190000001","vnaim":"ООО Ромашка"})" << Uncolored;
    QTest::newRow("nsi00219 null") << R"({"ngrn":"190000001","nsi00219":null})" << Uncolored;
    QTest::newRow("hit that is no object") << R"("Действующий")" << Uncolored;
}

void TestStatusColoring::colorOfHit()
{
    QFETCH(QString, hit);
    QFETCH(quint32, color);

    // The hit is wrapped in brackets to make an answer of one element, hence exactly one item at
    // index 0.
    ResultList result;
    result.handOver(QStringLiteral("[%1]").arg(hit));
    QCOMPARE(result.list.itemCount(), 1);
    colorStatuses(result.list);

    // The marker 0 is swapped for the palette color here, since that is known only once a list
    // exists.
    const quint32 expected = color == Uncolored ? result.defaultColor() : color;
    QCOMPARE(result.list.objectColor(0, "Text7"), expected);
    // Only the status text is colored.
    QCOMPARE(result.list.objectColor(0, "Text1"), result.defaultColor());
    // These three have fixed colors from the layout. "Text6" is red whatever the status, so its
    // red says nothing about the code.
    QCOMPARE(result.list.objectColor(0, "Text4"), 0xFF000000u);
    QCOMPARE(result.list.objectColor(0, "Text5"), 0xFF000080u);
    QCOMPARE(result.list.objectColor(0, "Text6"), 0xFFFF0000u);
}

// The third hit has no status and follows a red one, so a color carried over from the item before
// would show at index 2.
void TestStatusColoring::everyItemIsColoredIndependently()
{
    ResultList result;
    result.handOver(R"([
        {"ngrn":"1","nsi00219":{"vnsostk":"Действующий","nksost":"1"}},
        {"ngrn":"2","nsi00219":{"vnsostk":"Ликвидирован","nksost":"2"}},
        {"ngrn":"3"},
        {"ngrn":"4","nsi00219":{"vnsostk":"Действующий","nksost":"4"}}
    ])");
    colorStatuses(result.list);

    QCOMPARE(result.list.objectColor(0, "Text7"), StatusColors::Green);
    QCOMPARE(result.list.objectColor(1, "Text7"), StatusColors::Red);
    QCOMPARE(result.list.objectColor(2, "Text7"), result.defaultColor());
    QCOMPARE(result.list.objectColor(3, "Text7"), StatusColors::OrangeRed);
}

// The search text is set before the fill and matches "Ромашка" despite the different case, so the
// second item is hidden. Item indexes count hidden items too, which is why index 1 still reaches
// it.
void TestStatusColoring::hiddenItemsAreColoredToo()
{
    ResultList result;
    result.list.searchBox()->setText("ромашка");
    result.handOver(R"([
        {"vnaim":"ООО Ромашка","nsi00219":{"vnsostk":"Действующий","nksost":"1"}},
        {"vnaim":"ЗАО Лютик","nsi00219":{"vnsostk":"Ликвидирован","nksost":"2"}}
    ])");
    QCOMPARE(result.list.shownCount(), 1);
    colorStatuses(result.list);
    QCOMPARE(result.list.objectColor(1, "Text7"), StatusColors::Red);
}

void TestStatusColoring::refillStartsFromLayoutColors()
{
    ResultList result;
    const QString answer = R"([{"nsi00219":{"vnsostk":"Действующий","nksost":"2"}}])";
    result.handOver(answer);
    colorStatuses(result.list);
    QCOMPARE(result.list.objectColor(0, "Text7"), StatusColors::Red);

    // colorStatuses() is deliberately not called after this second fill: the red from the first
    // must be gone, so every fill needs its own coloring.
    result.handOver(answer);
    QCOMPARE(result.list.objectColor(0, "Text7"), result.defaultColor());
}

void TestStatusColoring::emptyAnswerLeavesNothingToDo()
{
    ResultList result;
    result.handOver("[]");
    QCOMPARE(result.table.rowCount(), 0);
    QCOMPARE(result.list.itemCount(), 0);
    colorStatuses(result.list);
    QCOMPARE(result.list.itemCount(), 0);
}

// The layout has no "Text8", the object the code is read from. The status text then decides alone:
// green for the active one, the palette color for the other.
void TestStatusColoring::itemWithoutCodeObjectKeepsEarlierColor()
{
    ListView list;
    list.setItemLayout(ListItemLayout(70, {namedObject("Text7")}));
    list.beginFill();
    // addItem() returns the index that setObjectText() needs, and both calls stand between
    // beginFill() and endFill().
    list.setObjectText(list.addItem(u"a"), "Text7", u"Действующий");
    list.setObjectText(list.addItem(u"b"), "Text7", u"Ликвидирован");
    list.endFill();

    colorStatuses(list);
    QCOMPARE(list.objectColor(0, "Text7"), StatusColors::Green);
    QCOMPARE(list.objectColor(1, "Text7"), list.listView()->palette().color(QPalette::Text).rgba());
}

// Code "2" would give red, but without "Text7" there is nothing to color, and the red must not
// land on another object.
void TestStatusColoring::itemWithoutStatusObjectIsLeftAlone()
{
    ListView list;
    list.setItemLayout(ListItemLayout(70, {namedObject("Text1"), namedObject("Text8")}));
    list.beginFill();
    list.setObjectText(list.addItem(u"a"), "Text8", u"2");
    list.endFill();

    colorStatuses(list);
    QCOMPARE(list.objectColor(0, "Text1"), list.listView()->palette().color(QPalette::Text).rgba());
    QCOMPARE(list.objectColor(0, "Text8"), list.listView()->palette().color(QPalette::Text).rgba());
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
VECTRIS_TEST_MAIN(TestStatusColoring)
#include "tst_statuscoloring.moc"
