/*
 * Checks how RestResponseDataSetAdapter turns a JSON value into rows of a MemTable, and when it
 * does so. Most tests connect a table to an adapter first and then hand over a counting source;
 * that second call subscribes to the source, fetches its value and fills the table at once. The
 * fake source counts subscriptions and fetches, so the tests can tell a real rebuild from a call
 * that changed nothing. Later tests cover the life of the connection: replaced, null and shared
 * sources, change notices, and an adapter destroyed before its source. The last ones check the
 * cutting of text to a column's width.
 */
#include "platform/binding/IRESTResponseJSON.h"
#include "platform/binding/JSONChangeSubscribers.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/table/MemTable.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
// The columns of the name search's table: column paths and widths.
QList<MemTableColumn> hitColumns()
{
    // The widths are limits that cellText relies on: its long values are cut at 750, 500, 20 and
    // 10. A dotted path reaches into a nested object, while plain "nsi00219" takes the whole
    // member as JSON text. Several tests expect nine columns, so a column added here changes their
    // counts.
    return {
        {"ngrn", 20},
        {"dfrom", 10},
        {"dto", 10},
        {"nsi00219", 20},
        {"nsi00219.vnsostk", 500},
        {"nsi00219.nsi00219", 20},
        {"nsi00219.nksost", 20},
        {"vnaim", 750},
        {"vfn", 100},
    };
}

// A source that counts what the adapter asks of it, and whose value can change.
class CountingSource : public IRESTResponseJSON
{
public:
    // Passing std::nullopt makes a source that has nothing to provide yet; both Holds methods then
    // return false until change() gives it a value.
    explicit CountingSource(std::optional<JsonValue> value)
        : m_value(std::move(value))
    {
    }

    // The returned subscription is the key that UnsubscribeJSONChange needs to remove this one
    // handler and leave the others in place.
    JSONChangeSubscription SubscribeJSONChange(JSONChangeHandler handler) override
    {
        // Counts calls over the source's whole life and never goes down; subscribers() tells how
        // many handlers are registered now.
        ++subscribed;
        return m_subscribers.add(std::move(handler));
    }
    void UnsubscribeJSONChange(JSONChangeSubscription subscription) override
    {
        ++unsubscribed;
        m_subscribers.remove(subscription);
    }
    // Returns a copy, so what a caller holds doesn't follow later changes of m_value.
    std::optional<JsonValue> ProvideJSON() const override
    {
        ++provided;
        return m_value;
    }
    bool HoldsJSON() const override { return m_value.has_value(); }
    bool HoldsContent() const override { return m_value.has_value(); }

    // The value is stored before the handlers run, because a handler may call ProvideJSON from
    // inside notify() and would otherwise fetch the old value.
    void change(JsonValue value)
    {
        m_value = std::move(value);
        m_subscribers.notify();
    }
    // A new value that nobody is told of.
    void replaceSilently(JsonValue value) { m_value = std::move(value); }
    // Needs a stored value: dereferencing an empty optional is undefined, so don't call it on a
    // source made with std::nullopt before change().
    const JsonValue& value() const { return *m_value; }
    int subscribers() const { return m_subscribers.count(); }

    int subscribed = 0;
    int unsubscribed = 0;
    // Mutable because ProvideJSON is const and still has to count its calls.
    mutable int provided = 0;

private:
    std::optional<JsonValue> m_value;
    JSONChangeSubscribers m_subscribers;
};

// Text that doesn't parse ends the whole test program through qFatal, which doesn't return, so the
// dereference below has a value to read.
std::shared_ptr<CountingSource> sourceOf(const QString& json)
{
    const std::optional<JsonValue> value = Json::parseStrict(json);
    if (!value)
        qFatal("test JSON does not parse: %s", qPrintable(json));
    return std::make_shared<CountingSource>(*value);
}
} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot once per row of the slot
// with the same name plus "_data". Each test builds its own table and adapter, so none depends on
// what an earlier one left behind.
class TestAdapter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and the default locale then holds for the
    // whole run. The "fraction" row of cellText, for example, still expects "1.5" and not "1,5".
    void initTestCase()
    {
        // A comma locale must not change how numbers are written.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
    }

    void rowsFromValue_data();
    void rowsFromValue();
    void cellText_data();
    void cellText();

    void firstRowIsCurrent();
    void newSourceReplacesRowsAndReleasesOldSource();
    void nullSourceDetachesAndEmptiesTable();
    void resetKeepsTableAndSource();
    void activeAfterRebuildChangesNothing();
    void activeBuildsWhenNothingWasBuilt();
    void workingCopyIsDeep();
    void providedValueIsKeptUntilNextRebuild();
    void autoUpdateRebuildsOnChange();
    void unsubscribingUndoesOneSubscription();
    void destroyedAdapterIsUnsubscribed();
    void ownFieldDefsBecomeColumns();
    void cutKeepsSurrogatePairsWhole_data();
    void cutKeepsSurrogatePairsWhole();
};

// An array gives one row per element, whatever the element's type, and any other value gives one
// row. So "[]" makes no rows, but "{}" and "null" make one empty row each.
void TestAdapter::rowsFromValue_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("rows");

    QTest::newRow("array of hits") << R"([{"ngrn":"1"},{"ngrn":"2"},{"ngrn":"3"}])" << 3;
    QTest::newRow("empty array") << "[]" << 0;
    QTest::newRow("top-level object") << R"({"ngrn":"1","vnaim":"A"})" << 1;
    QTest::newRow("empty object") << "{}" << 1;
    QTest::newRow("plain number") << "42" << 1;
    QTest::newRow("plain text") << R"("text")" << 1;
    QTest::newRow("plain null") << "null" << 1;
    QTest::newRow("plain true") << "true" << 1;
    // Five elements, five rows: the inner array counts as one element and isn't unfolded, so its
    // "ngrn" must not appear in a cell.
    QTest::newRow("elements that are no objects") << R"([1,"a",[{"ngrn":"1"}],null,{}])" << 5;
}

void TestAdapter::rowsFromValue()
{
    QFETCH(QString, json);
    QFETCH(int, rows);

    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    adapter.setResponseJSON(sourceOf(json));

    // The table must be open even when "[]" gave it no rows; an empty result differs from having
    // no source, which closes the table.
    QVERIFY(table.isOpen());
    QCOMPARE(table.rowCount(), rows);
    QCOMPARE(table.columnCount(), 9);
    // Rows of values that are no objects, and the row of a plain value, have every column empty.
    const JsonValue value = *Json::parseStrict(json);
    for (int row = 0; row < table.rowCount(); ++row) {
        // For an array, row N belongs to element N; at(row) stays in range because the row count
        // was compared above. A value that is no array has a single row, described by the value
        // itself.
        const bool object = value.isArray() ? value.at(row).isObject() : value.isObject();
        // Objects with members may fill cells and are left to cellText. An empty object isn't
        // skipped, since its row must be blank as well.
        if (object && !value.empty())
            continue;
        for (int column = 0; column < table.columnCount(); ++column)
            QCOMPARE(table.value(row, column), QString());
    }
}

void TestAdapter::cellText_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    // Both texts are longer than their columns, 800 against 750 and 600 against 500. The status
    // letter takes two bytes in UTF-8 but one QChar, so keeping 500 of them shows that the width
    // counts UTF-16 units, not bytes.
    const QString longName(800, QLatin1Char('N'));
    const QString longStatus(600, QChar(0x0416));

    QTest::newRow("text unchanged") << R"([{"vnaim":"ООО \"Ромашка\""}])" << 0 << "vnaim"
                                    << "ООО \"Ромашка\"";
    QTest::newRow("second row") << R"([{"ngrn":"1"},{"ngrn":"190000002"}])" << 1 << "ngrn"
                                << "190000002";
    QTest::newRow("member of member") << R"([{"nsi00219":{"vnsostk":"Действующий","nksost":"1"}}])" << 0
                                      << "nsi00219.vnsostk"
                                      << "Действующий";
    QTest::newRow("code as number 2") << R"([{"nsi00219":{"nksost":2}}])" << 0 << "nsi00219.nksost"
                                      << "2";
    QTest::newRow("number as ngrn") << R"([{"ngrn":190000001}])" << 0 << "ngrn"
                                    << "190000001";
    QTest::newRow("negative whole") << R"([{"ngrn":-7}])" << 0 << "ngrn"
                                    << "-7";
    QTest::newRow("fraction") << R"([{"ngrn":1.5}])" << 0 << "ngrn"
                              << "1.5";
    // A float without a fraction is written like a whole number, with no trailing ".0".
    QTest::newRow("whole float") << R"([{"ngrn":2.0}])" << 0 << "ngrn"
                                 << "2";
    QTest::newRow("tenth") << R"([{"ngrn":0.1}])" << 0 << "ngrn"
                           << "0.1";
    QTest::newRow("small") << R"([{"ngrn":0.00002}])" << 0 << "ngrn"
                           << "0.00002";
    // Small numbers change form: 0.00002 above stays in plain decimals, while 1e-7 gets an
    // exponent with a capital E and no padding zeros.
    QTest::newRow("tiny") << R"([{"ngrn":1e-7}])" << 0 << "ngrn"
                          << "1E-7";
    QTest::newRow("15 digits") << R"([{"ngrn":123456789012345}])" << 0 << "ngrn"
                               << "123456789012345";
    // Numbers keep 15 significant digits. The 15-digit value above is written out whole; this one
    // has 16, so 1.234567890123456 rounds to 1.23456789012346 and takes the exponent E15.
    QTest::newRow("16 digits") << R"([{"ngrn":1234567890123456}])" << 0 << "ngrn"
                               << "1.23456789012346E15";
    // This whole number is beyond the signed 64-bit range, yet it follows the same 15-digit rule
    // and must not wrap to a negative one.
    QTest::newRow("very large whole") << R"([{"ngrn":12345678901234567890}])" << 0 << "ngrn"
                                      << "1.23456789012346E19";
    QTest::newRow("very large float") << R"([{"ngrn":1e300}])" << 0 << "ngrn"
                                      << "1E300";
    QTest::newRow("many fraction digits") << R"([{"ngrn":3.14159265358979323846}])" << 0 << "ngrn"
                                          << "3.14159265358979";
    QTest::newRow("true") << R"([{"dfrom":true}])" << 0 << "dfrom"
                          << "T";
    QTest::newRow("false") << R"([{"dfrom":false}])" << 0 << "dfrom"
                           << "F";
    QTest::newRow("null") << R"([{"dfrom":null}])" << 0 << "dfrom"
                          << "";
    // When the object on the way to a nested column is missing, the cell is empty, just as it is
    // for null above.
    QTest::newRow("missing nsi00219: status") << R"([{"ngrn":"1"}])" << 0 << "nsi00219.vnsostk"
                                              << "";
    QTest::newRow("missing nsi00219: code") << R"([{"ngrn":"1"}])" << 0 << "nsi00219.nksost"
                                            << "";
    // Member names match column paths without regard to case, at the top level and, as the next
    // two rows show, at each step of a nested path.
    QTest::newRow("upper-case member") << R"([{"NGRN":"190000001"}])" << 0 << "ngrn"
                                       << "190000001";
    QTest::newRow("upper-case nested member")
        << R"([{"NSI00219":{"VNSOSTK":"Ликвидирован"}}])" << 0 << "nsi00219.vnsostk"
        << "Ликвидирован";
    QTest::newRow("mixed-case nested member") << R"([{"Nsi00219":{"nkSost":"3"}}])" << 0 << "nsi00219.nksost"
                                              << "3";
    QTest::newRow("name cut at 750") << QStringLiteral(R"([{"vnaim":"%1"}])").arg(longName) << 0 << "vnaim"
                                     << longName.left(750);
    QTest::newRow("status cut at 500") << QStringLiteral(R"([{"nsi00219":{"vnsostk":"%1"}}])").arg(longStatus) << 0
                                       << "nsi00219.vnsostk" << longStatus.left(500);
    QTest::newRow("date cut at 10") << R"([{"dto":"2020-01-31T00:00:00"}])" << 0 << "dto"
                                    << "2020-01-31";
    // Nine digits leave one unit of the width of 10, but the emoji needs two UTF-16 units. The cut
    // drops the whole pair and keeps 9 units instead of ending on half a character.
    QTest::newRow("surrogate pair not split") << R"([{"dfrom":"123456789😀x"}])" << 0 << "dfrom"
                                              << "123456789";
    // Eight digits and the two units of the emoji make exactly 10, so the pair stays and only the
    // "x" is lost.
    QTest::newRow("surrogate pair inside width") << R"([{"dfrom":"12345678😀x"}])" << 0 << "dfrom"
                                                 << "12345678😀";
    // The object is written without spaces and then cut like other text: the opening up to the
    // value's first quote takes 12 units, and 8 letters fill the width of 20. The cell therefore
    // needn't hold complete JSON.
    QTest::newRow("status record as compact JSON, cut")
        << R"([{"nsi00219": {"vnsostk": "Действующий", "nksost": 1}}])" << 0 << "nsi00219"
        << R"({"vnsostk":"Действую)";
    QTest::newRow("nested object as compact JSON")
        << R"([{"nsi00219":{"nsi00219":{"a":[1, 2]}}}])" << 0 << "nsi00219.nsi00219"
        << R"({"a":[1,2]})";
    QTest::newRow("array as compact JSON") << R"([{"vfn":[1, {"b": "в"}, null]}])" << 0 << "vfn"
                                           << R"([1,{"b":"в"},null])";
    // Nested paths go through objects only; an array at "nsi00219" isn't searched for a matching
    // element.
    QTest::newRow("members of nested object in array not taken")
        << R"([{"nsi00219":[{"vnsostk":"X"}]}])" << 0 << "nsi00219.vnsostk"
        << "";
    QTest::newRow("unknown member skipped") << R"([{"other":"1","ngrn":"2"}])" << 0 << "ngrn"
                                            << "2";
    // The inner "ngrn" must not reach the column, and reading must go on after the skipped subtree
    // to find the real one.
    QTest::newRow("unknown member's subtree skipped")
        << R"([{"other":{"ngrn":"X","vnsostk":"Y"},"ngrn":"2"}])" << 0 << "ngrn"
        << "2";
    // A path is matched from the top of the row: "x.nsi00219.vnsostk" ends like the column's path
    // but is not the same path.
    QTest::newRow("subtree of unknown member does not fill a deeper column")
        << R"([{"x":{"nsi00219":{"vnsostk":"Y"}}}])" << 0 << "nsi00219.vnsostk"
        << "";
    QTest::newRow("top-level object fills its row") << R"({"ngrn":"100","vnaim":"Один"})" << 0 << "vnaim"
                                                    << "Один";
    QTest::newRow("plain value: empty row") << R"("190000001")" << 0 << "ngrn"
                                            << "";
}

void TestAdapter::cellText()
{
    QFETCH(QString, json);
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QString, expected);

    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    adapter.setResponseJSON(sourceOf(json));

    QVERIFY(row < table.rowCount());
    // A wrong column name in a data row fails here, rather than passing as an empty cell where ""
    // is expected.
    QVERIFY(table.columnIndex(column) >= 0);
    QCOMPARE(table.value(row, column), expected);
}

void TestAdapter::firstRowIsCurrent()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    adapter.setResponseJSON(sourceOf(R"([{"ngrn":"1"},{"ngrn":"2"}])"));
    QCOMPARE(table.currentRow(), 0);
    adapter.setResponseJSON(sourceOf("[]"));
    // With no rows there is no current row, so the index falls back to -1 and doesn't stay at 0
    // from the earlier fill.
    QCOMPARE(table.currentRow(), -1);
}

void TestAdapter::newSourceReplacesRowsAndReleasesOldSource()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    // Rebuilds are watched in two ways, by the Qt signal and by a plain callback; both must report
    // each one once.
    QSignalSpy rebuilt(&adapter, &RestResponseDataSetAdapter::rebuilt);
    int told = 0;
    adapter.onRebuilt([&told] { ++told; });

    auto first = sourceOf(R"([{"ngrn":"1"},{"ngrn":"2"}])");
    // The weak pointer watches the first source without keeping it alive, so it can show when the
    // adapter lets go.
    const std::weak_ptr<CountingSource> firstAlive = first;
    adapter.setResponseJSON(first);
    QCOMPARE(first->subscribed, 1);
    QCOMPARE(first->provided, 1);
    first.reset();
    QVERIFY(!firstAlive.expired()); // the adapter keeps its reference
    QCOMPARE(table.rowCount(), 2);

    auto second = sourceOf(R"([{"ngrn":"3"}])");
    adapter.setResponseJSON(second);
    // The test gave up its own reference above, so expiry here proves that the adapter held the
    // last one and dropped it.
    QVERIFY(firstAlive.expired());
    QCOMPARE(second->subscribed, 1);
    QCOMPARE(second->unsubscribed, 0);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.value(0, "ngrn"), QStringLiteral("3"));
    QCOMPARE(rebuilt.count(), 2);
    QCOMPARE(told, 2);
    QVERIFY(adapter.ResponseJSON() == second);
}

void TestAdapter::nullSourceDetachesAndEmptiesTable()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    auto source = sourceOf(R"([{"ngrn":"1"}])");
    adapter.setResponseJSON(source);
    // Created after the first fill, so the single count expected below comes from the null source
    // alone: emptying the table is reported as a rebuild too.
    QSignalSpy rebuilt(&adapter, &RestResponseDataSetAdapter::rebuilt);

    adapter.setResponseJSON(nullptr);
    QCOMPARE(source->unsubscribed, 1);
    // Only the test's own pointer is left, so neither the adapter nor its subscription still holds
    // the source.
    QCOMPARE(source.use_count(), 1);
    QVERIFY(!table.isOpen());
    QCOMPARE(table.rowCount(), 0);
    // The table is closed and has no rows, but it keeps its column layout.
    QCOMPARE(table.columnCount(), 9);
    QVERIFY(!adapter.workingValue());
    QCOMPARE(rebuilt.count(), 1);
}

void TestAdapter::resetKeepsTableAndSource()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    adapter.setNestedElements(true);
    adapter.setNestedElementsDepth(2);
    auto source = sourceOf(R"([{"ngrn":"1"},{"ngrn":"2"}])");
    adapter.setResponseJSON(source);
    adapter.setActive(true);
    QSignalSpy rebuilt(&adapter, &RestResponseDataSetAdapter::rebuilt);

    // Resetting touches neither the rows, the subscription, the active state nor the depth of 2
    // set above, and it reports no rebuild.
    adapter.ResetToDefaults();
    QVERIFY(adapter.FieldDefs().isEmpty());
    QVERIFY(table.isOpen());
    QCOMPARE(table.rowCount(), 2);
    QVERIFY(adapter.ResponseJSON() == source);
    QCOMPARE(source->unsubscribed, 0);
    QVERIFY(adapter.Active());
    QCOMPARE(adapter.NestedElementsDepth(), 2);
    QCOMPARE(rebuilt.count(), 0);
}

void TestAdapter::activeAfterRebuildChangesNothing()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    auto source = sourceOf(R"([{"ngrn":"1"}])");
    adapter.setResponseJSON(source);
    QSignalSpy rebuilt(&adapter, &RestResponseDataSetAdapter::rebuilt);

    adapter.setActive(true);
    QVERIFY(adapter.Active());
    QCOMPARE(rebuilt.count(), 0);
    // The one fetch is from setResponseJSON; activating an adapter that has already built must not
    // ask the source again.
    QCOMPARE(source->provided, 1);
    QCOMPARE(table.rowCount(), 1);
}

void TestAdapter::activeBuildsWhenNothingWasBuilt()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    adapter.setAutoUpdate(false);
    // With no value to give and automatic updates off, setting this source neither fetches nor
    // opens the table, which leaves the first build to setActive.
    auto source = std::make_shared<CountingSource>(std::nullopt);
    adapter.setResponseJSON(source);
    QVERIFY(!table.isOpen());
    QCOMPARE(source->provided, 0);

    source->change(*Json::parseStrict(R"([{"ngrn":"1"}])"));
    // The change notice alone builds nothing while automatic updates are off; the table opens only
    // with setActive(true) below.
    QVERIFY(!table.isOpen());
    adapter.setActive(true);
    QVERIFY(table.isOpen());
    QCOMPARE(table.rowCount(), 1);
}

void TestAdapter::workingCopyIsDeep()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    auto source = sourceOf(R"([{"ngrn":"1"}])");
    adapter.setResponseJSON(source);

    QVERIFY(adapter.workingValue());
    // Different address but equal content: the adapter works on its own copy, not on the source's
    // object.
    QVERIFY(adapter.workingValue() != &source->value());
    QVERIFY(*adapter.workingValue() == source->value());
}

void TestAdapter::providedValueIsKeptUntilNextRebuild()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    auto source = sourceOf(R"([{"ngrn":"7"}])");
    adapter.setResponseJSON(source);
    // No handler is called, so the adapter can't know of the new value; table and working copy
    // must both still show "7" until rebuild() fetches again.
    source->replaceSilently(*Json::parseStrict(R"([{"ngrn":"8"},{"ngrn":"9"}])"));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.value(0, "ngrn"), QStringLiteral("7"));
    QVERIFY(*adapter.workingValue() == *Json::parseStrict(R"([{"ngrn":"7"}])"));
    adapter.rebuild();
    QCOMPARE(table.rowCount(), 2);
    adapter.setResponseJSON(nullptr); // lets go of the value it worked on
    QVERIFY(!adapter.workingValue());
}

void TestAdapter::autoUpdateRebuildsOnChange()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    auto source = sourceOf(R"([{"ngrn":"1"}])");
    adapter.setResponseJSON(source);

    // Automatic updates are on by default; nothing in this test switches them on before this
    // change is expected to show.
    source->change(*Json::parseStrict(R"([{"ngrn":"1"},{"ngrn":"2"}])"));
    QCOMPARE(table.rowCount(), 2);

    adapter.setAutoUpdate(false);
    source->change(*Json::parseStrict("[]"));
    // The source now holds an empty array, but the table keeps its two rows from the last rebuild.
    QCOMPARE(table.rowCount(), 2);
}

// Two adapters on one source: letting go of it undoes the subscription of the one that lets go only.
void TestAdapter::unsubscribingUndoesOneSubscription()
{
    MemTable firstTable(hitColumns());
    MemTable secondTable(hitColumns());
    RestResponseDataSetAdapter first;
    RestResponseDataSetAdapter second;
    first.setDataset(&firstTable);
    second.setDataset(&secondTable);
    auto source = sourceOf(R"([{"ngrn":"1"}])");
    first.setResponseJSON(source);
    second.setResponseJSON(source);
    QCOMPARE(source->subscribers(), 2);

    first.setResponseJSON(sourceOf("[]"));
    QCOMPARE(source->subscribers(), 1);
    source->change(*Json::parseStrict(R"([{"ngrn":"1"},{"ngrn":"2"}])"));
    // The first table is empty because of its new source "[]", and it must stay so when the old
    // source changes. The second going from one row to two shows that its subscription survived.
    QCOMPARE(firstTable.rowCount(), 0);
    QCOMPARE(secondTable.rowCount(), 2);
}

// A source may outlive the adapter; it must not call the adapter once that is gone.
void TestAdapter::destroyedAdapterIsUnsubscribed()
{
    // Declared outside the inner block so that the table outlives the adapter and can still be
    // read after it is gone.
    MemTable table(hitColumns());
    auto source = sourceOf(R"([{"ngrn":"1"}])");
    {
        RestResponseDataSetAdapter adapter;
        adapter.setDataset(&table);
        adapter.setResponseJSON(source);
        QCOMPARE(source->subscribers(), 1);
    }
    QCOMPARE(source->subscribers(), 0);
    source->change(*Json::parseStrict("[]"));
    // The rows stay after the adapter is destroyed, and the change to "[]" no longer reaches the
    // table.
    QCOMPARE(table.rowCount(), 1);
}

void TestAdapter::ownFieldDefsBecomeColumns()
{
    MemTable table(hitColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    // Own definitions replace the table's nine columns when the rows are built, so they are set
    // before the source. Width 3 cuts "190000001" to "190".
    adapter.setFieldDefs({{"ngrn", 3}});
    adapter.setResponseJSON(sourceOf(R"([{"ngrn":"190000001"}])"));
    QCOMPARE(table.columnCount(), 1);
    QCOMPARE(table.value(0, 0), QStringLiteral("190"));
}

void TestAdapter::cutKeepsSurrogatePairsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shorter") << "abc" << 5 << "abc";
    QTest::newRow("exact") << "abcde" << 5 << "abcde";
    QTest::newRow("longer") << "abcdef" << 5 << "abcde";
    // The pair starts at the fifth unit and would end at the sixth, so a width of 5 yields only
    // the 4 letters before it.
    QTest::newRow("pair at the cut") << "abcd😀" << 5 << "abcd";
    // Three letters and the pair's two units fill the width of 5 exactly, so only the "e" is cut.
    QTest::newRow("pair before the cut") << "abc😀e" << 5 << "abc😀";
    QTest::newRow("zero width") << "abc" << 0 << "";
}

void TestAdapter::cutKeepsSurrogatePairsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(MemTable::cutToWidth(text, width).toString(), expected);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestAdapter)
#include "tst_adapter.moc"
