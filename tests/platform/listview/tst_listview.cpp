/*
 * Exercises a list control whose items carry named texts and colours, drawn by a layout and
 * narrowed by a search box. Most tests give a fresh list the same small layout, load it through a
 * begin, add, end sequence, and then compare item numbers, texts, colours or row geometry. Two
 * numberings run through the checks: an item's number in the whole list, and its row among those
 * the search leaves shown. The later tests fill the list from a table through a link, first by
 * hand and then driven by a JSON response adapter.
 */
#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/listview/ListView.h"
#include "platform/table/MemTable.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>

namespace
{
// Every object made here wraps its text. Leaving the colour unset is different from giving black:
// an unset colour is read back as the palette's text colour, a given one as itself.
ListItemObject object(const QString& name, QRect place, std::optional<quint32> color = std::nullopt,
                      bool visible = true)
{
    ListItemObject result;
    result.name = name;
    result.place = place;
    result.color = color;
    result.visible = visible;
    result.wraps = true;
    return result;
}

// A small layout in the shape of the result list's: numbers, a name, a status and a hidden code.
ListItemLayout testLayout()
{
    // The first argument is the item height that the geometry test measures as 70. Text4 alone has
    // a colour of its own, and Text8 has an empty rectangle and is invisible, yet its text is
    // still stored and searched.
    ListItemLayout layout(70, {
                                  object("Text1", {3, 0, 94, 22}),
                                  object("Text2", {3, 21, 366, 36}),
                                  object("Text4", {102, 0, 315, 22}, 0xFF000000),
                                  object("Text7", {163, 45, 250, 27}),
                                  object("Text8", {}, std::nullopt, false),
                              });
    // The tool tip depends on whether this object's text fits its own rectangle, here 366 by 36,
    // not on the item text.
    layout.setToolTipObject("Text2");
    return layout;
}

// One item's texts. The name is used twice by the fill, as the item text and as Text2, and the
// code goes to the hidden Text8.
struct Hit
{
    QString number;
    QString name;
    QString status;
    QString code;
};

// The order matters: positions 0 to 3 are the item numbers the tests expect. The search rows also
// rely on the exact digits and letters, for example on 5 occurring nowhere but in the third item's
// code, so a new or changed entry can alter several expected lists.
const QList<Hit> hits = {
    {"190000001", "ООО Ромашка", "Действующий", "1"},
    {"190000002", "ЗАО Лютик", "Ликвидирован", "2"},
    {"100000003", "ОАО ВАСИЛЁК", "", "5"},
    {"300000004", "ИП Берёзка", "В процессе ликвидации", "4"},
};

// Replaces the whole contents of the list, since a second fill numbers its items from 0 again.
// Text4 is deliberately not set, so tests can read an object that exists but has no text. The
// number returned by addItem addresses the item in the calls that follow.
void fill(ListView& list, const QList<Hit>& items)
{
    list.beginFill();
    for (const Hit& hit : items) {
        const int item = list.addItem(hit.name);
        list.setObjectText(item, "Text1", hit.number);
        list.setObjectText(item, "Text2", hit.name);
        list.setObjectText(item, "Text7", hit.status);
        list.setObjectText(item, "Text8", hit.code);
    }
    list.endFill();
}

// Turns shown rows into item numbers, in row order. With items 1 and 3 left by a search, row 0
// gives 1 and row 1 gives 3.
QList<int> shownItems(const ListView& list)
{
    QList<int> shown;
    for (int row = 0; row < list.shownCount(); ++row)
        shown.append(list.shownItem(row));
    return shown;
}
} // namespace

// Each test builds its own list, and the shared entries are constant, so the tests do not depend
// on their order. Qt Test runs searchBox once for every row that searchBox_data adds.
class TestListView : public QObject
{
    Q_OBJECT

private slots:
    void fillAndRead();
    void colorsStartFromLayoutOnEveryFill();
    void unknownObjectsAreRefused();
    void searchBox_data();
    void searchBox();
    void searchTextNarrowsAndWidens();
    void searchTextStaysAcrossRefills();
    void changedTextIsSearchedAtOnce();
    void clickGivesItemOfWholeList();
    void toolTipOnlyWhenNameDoesNotFit();
    void itemsAreSeventyHigh();
    void linkFillsOneItemPerRow();
    void linkFollowsAdapterWithAutoFill();
    void manyItemsFillAndFilter();
};

// Covers reading back after a fill: texts by item and object, an empty string for an object never
// set, and the two sources of a colour, layout or palette.
void TestListView::fillAndRead()
{
    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);

    QCOMPARE(list.itemCount(), 4);
    QCOMPARE(list.shownCount(), 4);
    QCOMPARE(list.itemText(1), QStringLiteral("ЗАО Лютик"));
    QCOMPARE(list.objectText(1, "Text1"), QStringLiteral("190000002"));
    QCOMPARE(list.objectText(2, "Text8"), QStringLiteral("5"));
    QCOMPARE(list.objectText(2, "Text4"), QString());
    QCOMPARE(list.objectColor(0, "Text4"), 0xFF000000u);
    QCOMPARE(list.objectColor(0, "Text7"), list.listView()->palette().color(QPalette::Text).rgba());

    // The colour belongs to one item's object: item 1 must keep the palette colour after item 0 is
    // changed.
    QVERIFY(list.setObjectColor(0, "Text7", 0xFF008000));
    QCOMPARE(list.objectColor(0, "Text7"), 0xFF008000u);
    QCOMPARE(list.objectColor(1, "Text7"), list.listView()->palette().color(QPalette::Text).rgba());

    list.clear();
    QCOMPARE(list.itemCount(), 0);
    QCOMPARE(list.shownCount(), 0);
}

// A refill must not carry over colours set on the previous items. Both cases are needed: Text7 has
// to fall back to the palette, Text4 to the black given in its layout.
void TestListView::colorsStartFromLayoutOnEveryFill()
{
    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);
    QVERIFY(list.setObjectColor(0, "Text7", 0xFFFF0000));
    QVERIFY(list.setObjectColor(0, "Text4", 0xFFFF0000));
    fill(list, hits);
    QCOMPARE(list.objectColor(0, "Text7"), list.listView()->palette().color(QPalette::Text).rgba());
    QCOMPARE(list.objectColor(0, "Text4"), 0xFF000000u);
}

// A wrong object name or item number is answered by false, an empty optional or an empty string,
// not by an exception. Item 4 is one past the last of four, and -1 lies before the first.
void TestListView::unknownObjectsAreRefused()
{
    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);

    QVERIFY(!list.hasObject("Text3"));
    QVERIFY(!list.findObjectText(0, "Text3"));
    QVERIFY(!list.findObjectText(4, "Text1"));
    QCOMPARE(list.objectText(0, "Text3"), QString());
    QVERIFY(!list.setObjectColor(0, "Text3", 0xFFFF0000));
    QVERIFY(!list.setObjectColor(-1, "Text7", 0xFFFF0000));
    QVERIFY(!list.setObjectText(0, "text1", u"x")); // object names are matched exactly
}

// Each row gives what is typed and the item numbers that must stay shown, in ascending order.
// Together they state the matching rules: ends trimmed, case ignored, any part of any one object's
// text, hidden ones included.
void TestListView::searchBox_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("empty shows all") << "" << QList<int>{0, 1, 2, 3};
    QTest::newRow("blanks only show all") << "   " << QList<int>{0, 1, 2, 3};
    QTest::newRow("blanks at both ends dropped") << "  ромашка  " << QList<int>{0};
    QTest::newRow("upper case typed") << "РОМАШКА" << QList<int>{0};
    QTest::newRow("upper case in item") << "василёк" << QList<int>{2};
    QTest::newRow("upper case Ё typed") << "БЕРЁЗКА" << QList<int>{3};
    // "ё" is often typed as "е", and the other way round: the two are one letter to the search.
    QTest::newRow("е typed for ё") << "василек" << QList<int>{2};
    QTest::newRow("Е typed for Ё") << "БЕРЕЗКА" << QList<int>{3};
    QTest::newRow("ё typed for е") << "дёйствующий" << QList<int>{0};
    QTest::newRow("part of a number") << "1900" << QList<int>{0, 1};
    QTest::newRow("2 also in hidden code") << "2" << QList<int>{1};
    // None of the four numbers contains a 5, so only the invisible Text8 of item 2 can produce
    // this match.
    QTest::newRow("hidden code alone") << "5" << QList<int>{2};
    QTest::newRow("status text") << "ликвид" << QList<int>{1, 3};
    QTest::newRow("blank inside kept") << "ооо ромашка" << QList<int>{0};
    // The first item's number ends in 1 and its name begins with ООО. Joining the texts without a
    // separator would give 1ООО and a false match.
    QTest::newRow("no match across objects") << "1ооо" << QList<int>{};
    QTest::newRow("no match") << "нет такого" << QList<int>{};
}

void TestListView::searchBox()
{
    QFETCH(QString, search);
    QFETCH(QList<int>, shown);

    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);
    list.searchBox()->setText(search);

    QCOMPARE(list.shownCount(), shown.size());
    QCOMPARE(shownItems(list), shown);
    // The view's model must hold only the shown rows, while itemCount still counts the whole list;
    // a filter that removed items would fail the next check.
    QCOMPARE(list.listView()->model()->rowCount(), shown.size());
    QCOMPARE(list.itemCount(), 4);
}

// Going from л to лю can only drop items, but going back must bring items 2 and 3 in again. A
// search that looked only among the rows already shown would pass the first step and fail the
// second.
void TestListView::searchTextNarrowsAndWidens()
{
    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);

    list.searchBox()->setText("л");
    QCOMPARE(shownItems(list), (QList<int>{1, 2, 3}));
    list.searchBox()->setText("лю");
    QCOMPARE(shownItems(list), (QList<int>{1}));
    list.searchBox()->setText("л");
    QCOMPARE(shownItems(list), (QList<int>{1, 2, 3}));
    list.searchBox()->clear();
    QCOMPARE(list.shownCount(), 4);
}

// The typed text outlives both a refill and a clear, and a refill is filtered by it at once. The
// added fifth entry becomes item 4 and matches beside item 1.
void TestListView::searchTextStaysAcrossRefills()
{
    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);
    list.searchBox()->setText("лютик");
    QCOMPARE(list.shownCount(), 1);

    fill(list, hits + QList<Hit>{{"500000005", "ООО Лютик-2", "", ""}});
    QCOMPARE(list.searchBox()->text(), QStringLiteral("лютик"));
    QCOMPARE(shownItems(list), (QList<int>{1, 4}));

    list.clear();
    QCOMPARE(list.shownCount(), 0);
    QCOMPARE(list.searchBox()->text(), QStringLiteral("лютик"));
}

// Setting a text outside a fill must renew the filter without the search box being touched: item 3
// was hidden and appears as soon as its status reads Ромашка.
void TestListView::changedTextIsSearchedAtOnce()
{
    ListView list;
    list.setItemLayout(testLayout());
    fill(list, hits);
    list.searchBox()->setText("ромашка");
    QCOMPARE(list.shownCount(), 1);

    QVERIFY(list.setObjectText(3, "Text7", u"Ромашка"));
    QCOMPARE(shownItems(list), (QList<int>{0, 3}));
}

// The signal must carry the item number, not the row. The search leaves items 1 and 3, so a click
// on row 1 has to report 3; without the filter the two numbers would coincide and prove nothing.
void TestListView::clickGivesItemOfWholeList()
{
    ListView list;
    list.setItemLayout(testLayout());
    list.resize(500, 400);
    fill(list, hits);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicked(&list, &ListView::itemClicked);

    list.searchBox()->setText("ликвид");
    QCOMPARE(list.shownCount(), 2);
    QListView* view = list.listView();
    // visualRect is in viewport coordinates, which is why the click goes to the viewport and not
    // to the view itself. The list is shown first so that the rows have real positions.
    const QRect second = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());

    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 3);
}

// The long name is 41 characters repeated six times, 246 in all, too much for the rectangle of
// Text2. The tool tip is then the full text, and for a name that fits it is empty. The list need
// not be shown for this.
void TestListView::toolTipOnlyWhenNameDoesNotFit()
{
    ListView list;
    list.setItemLayout(testLayout());
    const QString longName = QStringLiteral("Общество с ограниченной ответственностью ").repeated(6);
    fill(list, {{"1", "ООО Ромашка", "", ""}, {"2", longName, "", ""}});
    QCOMPARE(list.itemToolTip(0), QString());
    QCOMPARE(list.itemToolTip(1), longName);
}

// Row 1 must start at 70, directly below row 0, so there is no spacing between items. Uniform
// sizes let the view measure one item instead of all, which matters for long lists.
void TestListView::itemsAreSeventyHigh()
{
    ListView list;
    list.setItemLayout(testLayout());
    list.resize(500, 400);
    fill(list, hits);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QListView* view = list.listView();
    QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), 70);
    QCOMPARE(view->visualRect(view->model()->index(1, 0)).top(), 70);
    QCOMPARE(view->visualRect(view->model()->index(0, 0)).left(), 0);
    QVERIFY(view->uniformItemSizes());
    QVERIFY(view->alternatingRowColors());
    QVERIFY(list.searchBox()->isClearButtonEnabled());
}

// Drives the link by hand through refill, with no adapter. It covers a closed table, mismatched
// names on either side, and who owns the texts after the fill.
void TestListView::linkFillsOneItemPerRow()
{
    MemTable table({{"number", 20}, {"name", 50}, {"code", 5}});
    BindSourceDB source(&table);
    ListView list;
    list.setItemLayout(testLayout());
    LinkFillControlToField link;
    link.setDataSource(&source);
    link.setControl(&list);
    // The column is called name, so this also checks that field names are found regardless of
    // case, unlike object names.
    link.setFillDisplayFieldName("NAME");
    // The last two pairs are mismatches on purpose: the table has no column missing, and the
    // layout has no object Text3. Neither may stop the other pairs from being filled.
    link.setFillExpressions(
        {{"number", "Text1"}, {"name", "Text2"}, {"code", "Text8"}, {"missing", "Text7"}, {"code", "Text3"}});

    link.refill();
    QCOMPARE(list.itemCount(), 0); // a closed table

    table.open();
    table.appendRow({"190000001", "ООО Ромашка", "1"});
    table.appendRow({"190000002", "ЗАО Лютик", "2"});
    // Puts four old items and a red status in the list first, so the checks below show that the
    // refill replaces items and colours and does not add to them.
    fill(list, hits);
    list.setObjectColor(0, "Text7", 0xFFFF0000);
    link.refill();
    QCOMPARE(list.itemCount(), 2);
    QCOMPARE(list.itemText(1), QStringLiteral("ЗАО Лютик"));
    QCOMPARE(list.objectText(1, "Text1"), QStringLiteral("190000002"));
    QCOMPARE(list.objectText(1, "Text2"), QStringLiteral("ЗАО Лютик"));
    QCOMPARE(list.objectText(1, "Text8"), QStringLiteral("2"));
    QCOMPARE(list.objectText(0, "Text7"), QString());
    QCOMPARE(list.objectColor(0, "Text7"), list.listView()->palette().color(QPalette::Text).rgba());

    // The list shares the table's texts: what the table does afterwards, closing included, leaves the
    // list as it was filled, and a text changed in the list is the list's own.
    table.setValue(0, 1, u"Изменено");
    table.close();
    QCOMPARE(list.objectText(0, "Text2"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(list.itemText(0), QStringLiteral("ООО Ромашка"));
    QVERIFY(list.setObjectText(0, "Text2", u"ИП Новиков"));
    QCOMPARE(list.objectText(0, "Text2"), QStringLiteral("ИП Новиков"));
    QCOMPARE(list.objectText(1, "Text2"), QStringLiteral("ЗАО Лютик"));
    list.searchBox()->setText(QStringLiteral("новиков"));
    QCOMPARE(shownItems(list), (QList<int>{0}));
    list.searchBox()->clear();

    // Spans name texts of the shared buffer only while the list holds no text of its own.
    list.beginFill();
    // This text is the list's own, so from here until the next fill the shared buffer must be
    // refused. The refusal must also leave the fill usable: endFill still works and the item keeps
    // its text.
    list.addItem(u"своё");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, list.shareTexts(table.texts()));
    list.endFill();
    QCOMPARE(list.itemText(0), QStringLiteral("своё"));
}

// Here the fill is started by the adapter receiving a response, not by a call to refill. The table
// is opened and filled along the way, so the test does neither itself.
void TestListView::linkFollowsAdapterWithAutoFill()
{
    MemTable table({{"ngrn", 20}, {"vnaim", 750}});
    BindSourceDB source(&table);
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    ListView list;
    list.setItemLayout(testLayout());
    LinkFillControlToField link;
    link.setDataSource(&source);
    link.setControl(&list);
    link.setFillDisplayFieldName("vnaim");
    link.setFillExpressions({{"ngrn", "Text1"}, {"vnaim", "Text2"}});
    link.attachTo(&adapter);

    // A response that already holds its JSON and never announces a change: it drops the handler it
    // is given. The list can therefore be filled only because the adapter reads the value when the
    // response is handed over.
    class Holder : public IRESTResponseJSON
    {
    public:
        explicit Holder(JsonValue value)
            : m_value(std::move(value))
        {
        }
        JSONChangeSubscription SubscribeJSONChange(JSONChangeHandler) override { return 1; }
        void UnsubscribeJSONChange(JSONChangeSubscription) override {}
        std::optional<JsonValue> ProvideJSON() const override { return m_value; }
        bool HoldsJSON() const override { return true; }
        bool HoldsContent() const override { return true; }

    private:
        JsonValue m_value;
    };

    // The second object has no vnaim, and it must still give an item, so the count is 2.
    adapter.setResponseJSON(std::make_shared<Holder>(*Json::parseStrict(R"([{"ngrn":"1","vnaim":"А"},{"ngrn":"2"}])")));
    QCOMPARE(list.itemCount(), 2);
    QCOMPARE(list.objectText(0, "Text2"), QStringLiteral("А"));

    // With automatic filling off, an empty answer leaves the two old items in place; the list no
    // longer mirrors the table until filling is switched on again.
    link.setAutoFill(false);
    adapter.setResponseJSON(std::make_shared<Holder>(*Json::parseStrict("[]")));
    QCOMPARE(list.itemCount(), 2);

    link.setAutoFill(true);
    // Taking the response away counts as a change too and empties the list.
    adapter.setResponseJSON(nullptr);
    QCOMPARE(list.itemCount(), 0);
}

// Runs the fill and the search at 100000 items. The times are only printed, so a slow machine does
// not fail the test; the checks are on the counts.
void TestListView::manyItemsFillAndFilter()
{
    constexpr int count = 100000;
    ListView list;
    list.setItemLayout(testLayout());
    list.resize(500, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QElapsedTimer timer;
    timer.start();
    list.beginFill();
    for (int i = 0; i < count; ++i) {
        const int item = list.addItem(QStringLiteral("ООО Организация %1").arg(i));
        list.setObjectText(item, "Text1", QString::number(100000000 + i));
        list.setObjectText(item, "Text2", QStringLiteral("ООО Организация %1").arg(i));
        list.setObjectText(item, "Text4", QStringLiteral("Общество с ограниченной ответственностью"));
        list.setObjectText(item, "Text7", i % 2 ? QStringLiteral("Действующий") : QStringLiteral("Ликвидирован"));
        list.setObjectText(item, "Text8", QString::number(i % 6));
    }
    list.endFill();
    // restart returns the time since the last start and begins anew, so each message covers its
    // own step alone, together with the checks before it.
    qInfo("filled %d items in %lld ms", count, timer.restart());

    list.searchBox()->setText("12345");
    qInfo("first search in %lld ms", timer.restart());
    QCOMPARE(list.shownCount(), 1); // number 100012345 and name "... 12345", both of item 12345
    list.searchBox()->setText("ОРГАНИЗАЦИЯ");
    qInfo("wide search in %lld ms", timer.restart());
    QCOMPARE(list.shownCount(), count);
    // Even numbers get this status, so exactly half of the items, 50000, remain.
    list.searchBox()->setText("ликвидирован");
    qInfo("half search in %lld ms", timer.restart());
    QCOMPARE(list.shownCount(), count / 2);
    list.searchBox()->clear();
    qInfo("cleared in %lld ms", timer.restart());
    QCOMPARE(list.shownCount(), count);
    // Lets the events still waiting for the shown window run while the list exists, so that they
    // are handled with all the rows back.
    QApplication::processEvents();
}

VECTRIS_TEST_MAIN(TestListView)
#include "tst_listview.moc"
