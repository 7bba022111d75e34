/*
 * Tests the holder that carries a parsed JSON answer to the data set adapter. The first tests
 * question the holder alone: what it provides, with and without a value, and what its change
 * subscriptions do. The last one hands holders to an adapter and follows both the table's rows and
 * the holder's lifetime.
 */
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/table/MemTable.h"
#include "search/ResultListLayout.h"
#include "search/TAdapterJSONValue.h"

#include <QTest>

class TestTAdapterJSONValue : public QObject
{
    Q_OBJECT

private slots:
    void providesItsOwnValue_data();
    void providesItsOwnValue();
    void holdsNothingWithoutValue();
    void changeSubscriptionsDoNothing();
    void adapterCopiesAndReleasesHolder();
};

void TestTAdapterJSONValue::providesItsOwnValue_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("array of hits") << R"([{"ngrn":"190000001"}])";
    QTest::newRow("object") << R"({"ngrn":"190000001"})";
    QTest::newRow("plain value") << "42";
    // JSON null is a value like any other, so the holder must say it holds something. Only
    // std::nullopt means nothing is held.
    QTest::newRow("null") << "null";
}

void TestTAdapterJSONValue::providesItsOwnValue()
{
    QFETCH(QString, json);
    const JsonValue value = *Json::parseStrict(json);
    const TAdapterJSONValue holder(value);

    QVERIFY(holder.HoldsJSON());
    QVERIFY(holder.HoldsContent());
    const std::optional<JsonValue> provided = holder.ProvideJSON();
    QVERIFY(provided);
    QCOMPARE(provided->document(), value.document()); // the parsed answer was not copied
    QVERIFY(*provided == value);
    // The holder keeps its own: a second request gives the same value.
    QCOMPARE(holder.ProvideJSON()->document(), value.document());
}

void TestTAdapterJSONValue::holdsNothingWithoutValue()
{
    const TAdapterJSONValue holder(std::nullopt);
    QVERIFY(!holder.HoldsJSON());
    QVERIFY(!holder.HoldsContent());
    QVERIFY(!holder.ProvideJSON());
}

// Subscribing gives distinct ids other than 0, yet the callbacks are never called.
void TestTAdapterJSONValue::changeSubscriptionsDoNothing()
{
    TAdapterJSONValue holder(JsonValue::array());
    int called = 0;
    const auto first = holder.SubscribeJSONChange([&called] { ++called; });
    const auto second = holder.SubscribeJSONChange([&called] { ++called; });
    QVERIFY(first != 0);
    QVERIFY(first != second);
    holder.UnsubscribeJSONChange(first);
    holder.UnsubscribeJSONChange(second);
    QCOMPARE(called, 0);
    QVERIFY(holder.HoldsJSON());
}

void TestTAdapterJSONValue::adapterCopiesAndReleasesHolder()
{
    MemTable table(ResultListLayout::tableColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);

    auto first =
        std::make_shared<TAdapterJSONValue>(Json::parseStrict(R"([{"ngrn":"190000001"},{"ngrn":"190000002"}])"));
    // The weak pointer watches the holder without keeping it alive. After first.reset() the
    // adapter's share is what keeps it.
    const std::weak_ptr<TAdapterJSONValue> firstAlive = first;
    adapter.setResponseJSON(first);
    first.reset();
    adapter.setActive(true);
    QCOMPARE(table.rowCount(), 2);
    QVERIFY(!firstAlive.expired());

    // The adapter is already active, so the table is refilled at once: two rows become one, as a
    // single object counts as one row. The old holder is released.
    adapter.setResponseJSON(std::make_shared<TAdapterJSONValue>(Json::parseStrict(R"({"ngrn":"3"})")));
    QVERIFY(firstAlive.expired());
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.value(0, "ngrn"), QStringLiteral("3"));

    // A null holder empties the table.
    adapter.setResponseJSON(nullptr);
    QVERIFY(!adapter.ResponseJSON());
    QCOMPARE(table.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestTAdapterJSONValue)
#include "tst_tadapterjsonvalue.moc"
