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
    QTest::newRow("null") << "null";
}

void TestTAdapterJSONValue::providesItsOwnValue()
{
    QFETCH(QString, json);
    auto value = std::make_unique<JsonValue>(*Json::parseStrict(json));
    const JsonValue* held = value.get();
    TAdapterJSONValue holder(std::move(value));

    QVERIFY(holder.HoldsJSON());
    QVERIFY(holder.HoldsContent());
    const JsonValue* provided = nullptr;
    bool ownedByProvider = false;
    holder.ProvideJSON(provided, ownedByProvider);
    QCOMPARE(provided, held); // no copy was made
    QVERIFY(ownedByProvider);
}

void TestTAdapterJSONValue::holdsNothingWithoutValue()
{
    TAdapterJSONValue holder(nullptr);
    QVERIFY(!holder.HoldsJSON());
    QVERIFY(!holder.HoldsContent());
    const JsonValue* provided = reinterpret_cast<const JsonValue*>(&holder);
    bool ownedByProvider = false;
    holder.ProvideJSON(provided, ownedByProvider);
    QVERIFY(!provided);
    QVERIFY(ownedByProvider);
}

void TestTAdapterJSONValue::changeSubscriptionsDoNothing()
{
    TAdapterJSONValue holder(std::make_unique<JsonValue>(JsonValue::array()));
    int called = 0;
    const IRESTResponseJSON::JSONChangeHandler handler = [&called] { ++called; };
    holder.SubscribeJSONChange(handler);
    holder.UnsubscribeJSONChange(handler);
    QCOMPARE(called, 0);
    QVERIFY(holder.HoldsJSON());
}

void TestTAdapterJSONValue::adapterCopiesAndReleasesHolder()
{
    MemTable table(ResultListLayout::tableColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);

    auto first = std::make_shared<TAdapterJSONValue>(
        std::make_unique<JsonValue>(*Json::parseStrict(R"([{"ngrn":"190000001"},{"ngrn":"190000002"}])")));
    const std::weak_ptr<TAdapterJSONValue> firstAlive = first;
    adapter.setResponseJSON(first);
    first.reset();
    adapter.setActive(true);
    QCOMPARE(table.rowCount(), 2);
    QVERIFY(!firstAlive.expired());

    adapter.setResponseJSON(
        std::make_shared<TAdapterJSONValue>(std::make_unique<JsonValue>(*Json::parseStrict(R"({"ngrn":"3"})"))));
    QVERIFY(firstAlive.expired());
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.value(0, "ngrn"), QStringLiteral("3"));

    adapter.setResponseJSON(nullptr);
    QVERIFY(!adapter.ResponseJSON());
    QCOMPARE(table.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestTAdapterJSONValue)
#include "tst_tadapterjsonvalue.moc"
