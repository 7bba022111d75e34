/*
 * Checks which colour colourStatuses() gives the status text of each item in a result list. Most
 * tests build a ResultList, hand it a JSON answer that travels through adapter, table and link
 * into the list, then call colourStatuses() and compare colours by item index and object name. The
 * order matters, as each fill starts again from the layout's colours. The last two tests fill a
 * plain ListView directly, with layouts that lack one of the objects involved.
 */
#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/listview/ListView.h"
#include "platform/table/MemTable.h"
#include "search/ResultListLayout.h"
#include "search/StatusColouring.h"
#include "search/TAdapterJSONValue.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QListView>

namespace
{
// The table, adapter, fill link and list of the name search, wired as the window wires them.
struct ResultList
{
    // Members are built in the order they are declared, so the source gets the address of a
    // finished table. Nested elements are switched on to a depth of 2 because status and code sit
    // one level down, inside "nsi00219".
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

    // The parsed value is moved into a holder that the adapter shares. If parsing fails, the check
    // ends this function before the adapter is touched. A second call on the same object refills
    // the list, which refillStartsFromLayoutColours() relies on.
    void handOver(const QString& json)
    {
        std::optional<JsonValue> value = Json::parseStrict(json);
        QVERIFY2(value, qPrintable(json));
        adapter.setResponseJSON(std::make_shared<TAdapterJSONValue>(std::move(value)));
        adapter.setActive(true);
    }

    // The colour expected of an object that has none of its own. It comes from the live palette,
    // so the tests do not depend on the desktop's theme.
    quint32 defaultColour() const { return list.listView()->palette().color(QPalette::Text).rgba(); }

    MemTable table;
    BindSourceDB source;
    RestResponseDataSetAdapter adapter;
    LinkFillControlToField link;
    ListView list;
};

// Stands for "no colour of its own" in the tables below.
constexpr quint32 Uncoloured = 0;

// Makes a minimal object for the hand-built layouts. The objects may share one place, since only
// their colours are looked at.
ListItemObject namedObject(const QString& name)
{
    ListItemObject object;
    object.name = name;
    object.place = {0, 0, 100, 20};
    return object;
}
} // namespace

// The slot ending in "_data" supplies the rows for colourOfHit(), which runs once for each of them
// with a new ResultList.
class TestStatusColouring : public QObject
{
    Q_OBJECT

private slots:
    void colourOfHit_data();
    void colourOfHit();
    void everyItemIsColouredIndependently();
    void hiddenItemsAreColouredToo();
    void refillStartsFromLayoutColours();
    void emptyAnswerLeavesNothingToDo();
    void itemWithoutCodeObjectKeepsEarlierColour();
    void itemWithoutStatusObjectIsLeftAlone();
};

void TestStatusColouring::colourOfHit_data()
{
    QTest::addColumn<QString>("hit");
    QTest::addColumn<quint32>("colour");

    // Only the status is quoted by the template. The code goes in as raw JSON, so a string code
    // must bring its own quotes and a number or null comes without.
    const auto withStatus = [](const QString& status, const QString& code) {
        return QStringLiteral(R"({"ngrn":"190000001","vnaim":"ООО Ромашка","nsi00219":{"vnsostk":"%1","nksost":%2}})")
            .arg(status, code);
    };
    // Code and status work together here: "Действующий" alone means green, and a code from 2 to 5
    // replaces that with red or orange-red. Codes 1 and 6 and a null code change nothing.
    QTest::newRow("active, code 1") << withStatus("Действующий", "\"1\"") << StatusColours::Green;
    QTest::newRow("active, code 2") << withStatus("Действующий", "\"2\"") << StatusColours::Red;
    QTest::newRow("active, code 3") << withStatus("Действующий", "\"3\"") << StatusColours::OrangeRed;
    QTest::newRow("active, code 4") << withStatus("Действующий", "\"4\"") << StatusColours::OrangeRed;
    QTest::newRow("active, code 5") << withStatus("Действующий", "\"5\"") << StatusColours::Red;
    QTest::newRow("active, code 6") << withStatus("Действующий", "\"6\"") << StatusColours::Green;
    QTest::newRow("active, no code") << withStatus("Действующий", "null") << StatusColours::Green;
    // Code 1 has no colour of its own, so these rows show the status test alone: it is exact in
    // case and in blanks.
    QTest::newRow("lower case") << withStatus("действующий", "\"1\"") << Uncoloured;
    QTest::newRow("upper case") << withStatus("ДЕЙСТВУЮЩИЙ", "\"1\"") << Uncoloured;
    QTest::newRow("trailing blank") << withStatus("Действующий ", "\"1\"") << Uncoloured;
    QTest::newRow("leading blank") << withStatus(" Действующий", "\"1\"") << Uncoloured;
    // Without the active status there is no green to fall back on, so code 1 leaves the item
    // uncoloured while 2 and 3 colour it as before.
    QTest::newRow("other status, code 1") << withStatus("Ликвидирован", "\"1\"") << Uncoloured;
    QTest::newRow("other status, code 2") << withStatus("Ликвидирован", "\"2\"") << StatusColours::Red;
    QTest::newRow("other status, code 3") << withStatus("В процессе ликвидации", "\"3\"") << StatusColours::OrangeRed;
    // Codes are matched whole and untrimmed. A match on the first character would wrongly turn
    // both rows red.
    QTest::newRow("code with a blank") << withStatus("Ликвидирован", "\"2 \"") << Uncoloured;
    QTest::newRow("code 22") << withStatus("Ликвидирован", "\"22\"") << Uncoloured;
    // Numbers are accepted beside strings: 2 and 2.0 both end up red, just like "2".
    QTest::newRow("code as number 2") << withStatus("Ликвидирован", "2") << StatusColours::Red;
    QTest::newRow("code as number 4") << withStatus("Действующий", "4") << StatusColours::OrangeRed;
    QTest::newRow("code as number 2.0") << withStatus("Ликвидирован", "2.0") << StatusColours::Red;
    // All three member names are in upper case here and must still be found.
    QTest::newRow("code in upper-case member")
        << R"({"NSI00219":{"VNSOSTK":"Действующий","NKSOST":"3"}})" << StatusColours::OrangeRed;
    // Missing, null or no object at all: each hit still yields one item, and its status text keeps
    // the palette's colour.
    QTest::newRow("without nsi00219") << R"({"ngrn":"190000001","vnaim":"ООО Ромашка"})" << Uncoloured;
    QTest::newRow("nsi00219 null") << R"({"ngrn":"190000001","nsi00219":null})" << Uncoloured;
    QTest::newRow("hit that is no object") << R"("Действующий")" << Uncoloured;
}

void TestStatusColouring::colourOfHit()
{
    QFETCH(QString, hit);
    QFETCH(quint32, colour);

    // One hit in brackets is an array of one element, so every check below can look at item 0.
    ResultList result;
    result.handOver(QStringLiteral("[%1]").arg(hit));
    QCOMPARE(result.list.itemCount(), 1);
    colourStatuses(result.list);

    // Rows marked 0 expect the palette's colour, which cannot be written into the table because it
    // is read from the list.
    const quint32 expected = colour == Uncoloured ? result.defaultColour() : colour;
    QCOMPARE(result.list.objectColor(0, "Text7"), expected);
    // Only the status text is coloured.
    QCOMPARE(result.list.objectColor(0, "Text1"), result.defaultColour());
    // Fixed ARGB values from the layout: opaque black, navy and red. They must be the same in
    // every row, whatever colour the status gets.
    QCOMPARE(result.list.objectColor(0, "Text4"), 0xFF000000u);
    QCOMPARE(result.list.objectColor(0, "Text5"), 0xFF000080u);
    QCOMPARE(result.list.objectColor(0, "Text6"), 0xFFFF0000u);
}

// One call colours the whole list. Index 2 has no status and stands between a red and an
// orange-red item, so it would reveal a colour leaking from its neighbour.
void TestStatusColouring::everyItemIsColouredIndependently()
{
    ResultList result;
    result.handOver(R"([
        {"ngrn":"1","nsi00219":{"vnsostk":"Действующий","nksost":"1"}},
        {"ngrn":"2","nsi00219":{"vnsostk":"Ликвидирован","nksost":"2"}},
        {"ngrn":"3"},
        {"ngrn":"4","nsi00219":{"vnsostk":"Действующий","nksost":"4"}}
    ])");
    colourStatuses(result.list);

    QCOMPARE(result.list.objectColor(0, "Text7"), StatusColours::Green);
    QCOMPARE(result.list.objectColor(1, "Text7"), StatusColours::Red);
    QCOMPARE(result.list.objectColor(2, "Text7"), result.defaultColour());
    QCOMPARE(result.list.objectColor(3, "Text7"), StatusColours::OrangeRed);
}

// The filter is in place before the items arrive and leaves only "ООО Ромашка" shown. The other
// item keeps index 1 and must be red already, in case the search is cleared later.
void TestStatusColouring::hiddenItemsAreColouredToo()
{
    ResultList result;
    result.list.searchBox()->setText("ромашка");
    result.handOver(R"([
        {"vnaim":"ООО Ромашка","nsi00219":{"vnsostk":"Действующий","nksost":"1"}},
        {"vnaim":"ЗАО Лютик","nsi00219":{"vnsostk":"Ликвидирован","nksost":"2"}}
    ])");
    QCOMPARE(result.list.shownCount(), 1);
    colourStatuses(result.list);
    QCOMPARE(result.list.objectColor(1, "Text7"), StatusColours::Red);
}

void TestStatusColouring::refillStartsFromLayoutColours()
{
    ResultList result;
    const QString answer = R"([{"nsi00219":{"vnsostk":"Действующий","nksost":"2"}}])";
    result.handOver(answer);
    colourStatuses(result.list);
    QCOMPARE(result.list.objectColor(0, "Text7"), StatusColours::Red);

    // Same answer, but no colouring afterwards: the status text is back to the palette's colour,
    // so colourStatuses() has to follow each fill.
    result.handOver(answer);
    QCOMPARE(result.list.objectColor(0, "Text7"), result.defaultColour());
}

// An empty array gives no rows and no items, and colouring such a list must neither fail nor add
// anything.
void TestStatusColouring::emptyAnswerLeavesNothingToDo()
{
    ResultList result;
    result.handOver("[]");
    QCOMPARE(result.table.rowCount(), 0);
    QCOMPARE(result.list.itemCount(), 0);
    colourStatuses(result.list);
    QCOMPARE(result.list.itemCount(), 0);
}

// Without "Text8" there is no code to read. The colour from the status text stands: green for the
// first item, none for the second.
void TestStatusColouring::itemWithoutCodeObjectKeepsEarlierColour()
{
    ListView list;
    list.setItemLayout(ListItemLayout(70, {namedObject("Text7")}));
    list.beginFill();
    list.setObjectText(list.addItem(u"a"), "Text7", u"Действующий");
    list.setObjectText(list.addItem(u"b"), "Text7", u"Ликвидирован");
    list.endFill();

    colourStatuses(list);
    QCOMPARE(list.objectColor(0, "Text7"), StatusColours::Green);
    QCOMPARE(list.objectColor(1, "Text7"), list.listView()->palette().color(QPalette::Text).rgba());
}

// The code "2" is present but the object to be coloured is not. Both remaining objects must keep
// the palette's colour.
void TestStatusColouring::itemWithoutStatusObjectIsLeftAlone()
{
    ListView list;
    list.setItemLayout(ListItemLayout(70, {namedObject("Text1"), namedObject("Text8")}));
    list.beginFill();
    list.setObjectText(list.addItem(u"a"), "Text8", u"2");
    list.endFill();

    colourStatuses(list);
    QCOMPARE(list.objectColor(0, "Text1"), list.listView()->palette().color(QPalette::Text).rgba());
    QCOMPARE(list.objectColor(0, "Text8"), list.listView()->palette().color(QPalette::Text).rgba());
}

// The class with Q_OBJECT lives in this .cpp file, so its moc output has to be included below.
VECTRIS_TEST_MAIN(TestStatusColouring)
#include "tst_statuscolouring.moc"
