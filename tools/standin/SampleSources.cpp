#include "tools/standin/SampleSources.h"

#include "tools/standin/SampleRegisters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace
{
// 12.02.2003 22:00 UTC, midnight in Minsk; 25.03.2024 21:00 UTC and 09.09.2025 21:00 UTC, midnights too.
constexpr qint64 February2003 = 1045087200000;
constexpr qint64 March2024 = 1711400400000;
constexpr qint64 September2025 = 1757451600000;

// The removal date decides the state: a JSON null means ACTIVE, anything else DELETED. The number
// is passed as a QJsonValue so that a row can hold it as text or as a number. The index feeds
// regnumber, uuid and chainUuid, so it must differ from row to row.
QJsonObject supplier(const QJsonValue& number, const QString& name, qint64 added, const QJsonValue& removed,
                     const QString& grounds, const QString& removal, int index)
{
    const QString id = QStringLiteral("standin-%1").arg(index);
    return QJsonObject{{"providerunp", number},
                       {"name", name},
                       {"state", removed.isNull() ? "ACTIVE" : "DELETED"},
                       {"regnumber", QString::number(1000 + index)},
                       {"adddate", added},
                       {"deldate", removed},
                       {"baseincl", grounds},
                       {"baseexcl", removal.isEmpty() ? QJsonValue() : QJsonValue(removal)},
                       {"author", QJsonObject{{"uuid", "author-1"}, {"initials", "И.И."}, {"summary", ""}}},
                       {"uuid", id},
                       {"chainUuid", QStringLiteral("chain-%1").arg(index)}};
}

const QJsonArray& suppliers()
{
    // Built at the first request and then kept, so rows don't move between the pages a client
    // fetches one after another.
    static const QJsonArray rows = [] {
        QJsonArray all;
        all.append(supplier(QStringLiteral(" 191000069 "), QStringLiteral("ООО \"Ромашка-Юг\""), March2024,
                            QJsonValue(), QStringLiteral("Уклонение от заключения договора"), QString(), 0));
        // Qt writes a whole double without a fraction, so this appears as 191000028 without
        // quotes.
        all.append(supplier(191000028.0, QStringLiteral("ЧУП \"Ромашка-Сервис\""), February2003,
                            QJsonValue(double(September2025)), QStringLiteral("Неисполнение договора"),
                            QStringLiteral("Истечение срока"), 1));
        // The two rows above are part of the total, hence the 2 taken off here and added to the
        // index below: the first list row, 290000001, has index 2 and regnumber 1002.
        const QStringList others = SampleRegisters::listNumbers(SampleSources::BarredSupplierCount - 2);
        for (int i = 0; i < others.size(); ++i)
            all.append(supplier(others.at(i), QStringLiteral("ООО \"Поставщик %1\"").arg(i + 1), March2024,
                                QJsonValue(), QStringLiteral("Неисполнение договора"), QString(), i + 2));
        return all;
    }();
    return rows;
}

QJsonObject licence(int id, const QString& number, const QString& code, const QString& activity, const QString& holder,
                    bool withStatus)
{
    QJsonObject item{{"id", id},
                     {"generatedNumber", number},
                     {"reActivityType", QJsonObject{{"id", code.toInt()}, {"code", code}, {"name", activity}}},
                     {"licenseHolder", QJsonObject{{"unp", holder}, {"name", QStringLiteral("Ромашка")}}}};
    // Without status the three keys are absent, not null. With it the two dates differ in form,
    // the issue date in milliseconds and the end date as text, so a reader has to cope with both.
    if (withStatus) {
        item.insert("status", QStringLiteral("Действующая"));
        item.insert("issueDate", double(March2024));
        item.insert("endDate", QStringLiteral("2029-03-25T21:00:00.000+00:00"));
    }
    return item;
}
} // namespace

namespace SampleSources
{
QByteArray barredSuppliersPage(int page, int size)
{
    const QJsonArray& rows = suppliers();
    // A size of 0, which a missing parameter gives, would otherwise divide by zero in totalPages.
    // The answer reports the raised size.
    size = std::max(1, size);
    QJsonArray content;
    // With size 40, page 2 holds rows 80 to 94, and totalPages is (95 + 39) / 40 = 3. A negative
    // page or one past the end gives empty content with the totals still filled in. Widening to
    // qsizetype before the multiplication keeps a large page number from overflowing int.
    for (qsizetype i = qsizetype(page) * size; page >= 0 && i < rows.size() && i < qsizetype(page + 1) * size; ++i)
        content.append(rows.at(i));
    const QJsonObject answer{{"content", content},
                             {"totalPages", int((rows.size() + size - 1) / size)},
                             {"totalElements", int(rows.size())},
                             {"number", page},
                             {"size", size}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray licenceAnswer(const QString& number)
{
    QJsonArray items;
    if (number == u"191000015") {
        items.append(licence(9101, QStringLiteral("02040/0700101"), QStringLiteral("11"),
                             QStringLiteral("Медицинская деятельность"), number, true));
        items.append(licence(9102, QStringLiteral("39200/0700102"), QStringLiteral("24"),
                             QStringLiteral("Перевозки пассажиров автомобильным транспортом"), number, false));
    } else if (number == u"191000043") {
        items.append(licence(9103, QStringLiteral("33020/0700103"), QStringLiteral("30"),
                             QStringLiteral("Розничная торговля алкогольными напитками"), number, true));
    }
    // A number without licences gets an empty items array and total 0, which is an ordinary answer
    // and no error.
    return QJsonDocument(QJsonObject{{"items", items}, {"total", int(items.size())}}).toJson(QJsonDocument::Compact);
}

QString licenceFailureNumber()
{
    // Only names the number; the route compares against it and sends the error page.
    return QStringLiteral("191000056");
}
} // namespace SampleSources
