/*
 * Keeps a small table of made-up entities, makes further ones out of a number's digits, and writes
 * both in the XML and JSON shapes of the services. The table is turned once into two lists, one
 * for day 1 and one for the later days; a list entity is computed when first asked for and kept in
 * a hash under its number and day. Calls that take no day read the current one from SampleDays and
 * pass it on. The taxpayer and short information answers work on an Entity the caller has already
 * found, while the name search walks the sample list itself. Single lookup, search and generated
 * hits share one builder, so their objects have the same keys.
 */
#include "tools/standin/SampleRegisters.h"

#include "tools/standin/SampleDays.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QMutex>

#include <array>

namespace SampleRegisters
{
namespace
{
// The position is the status code less one, so code 1 reads the first text and code 5 the last.
// The tax codes in taxpayerAnswer() follow the same order, so a new status needs an entry in both
// arrays.
const std::array<const char*, 5> statusTexts = {"Действующий", "Ликвидирован", "В процессе ликвидации",
                                                "Процедура банкротства", "Исключен из ЕГР"};

// The register search numbers its status records; these are invented.
int statusRecordId(int code)
{
    // Code 1 gives 33511 and code 5 gives 33515, so the record number can't be mistaken for the
    // status code that stands beside it in a hit.
    return 33510 + code;
}

// The entities as written here; makeEntities() turns them into Entity values.
struct Sample
{
    const char* number;
    const char* shortName;
    const char* fullName;
    const char* address;
    const char* registered;
    const char* inspectorateCode;
    const char* inspectorate;
    int statusCode;
    const char* statusChanged;
    const char* statusGround;
    const char* registeredSince;
    const char* registeredUntil;
};

// The long dates are Minsk midnights written in UTC, so they fall on the day before: 13.02.2003 is
// 2003-02-12 at 22:00, and 02.05.2010, in summer time, is 2010-05-01 at 21:00. Keep both spellings
// of a date in step. Codes 3 and 4 have a change date and a ground but no end date, as these
// entities are still registered; codes 2 and 5 have all three. SampleSources names some of these
// numbers as well.
const Sample samples[] = {
    {"191000015", "ООО \"Ромашка-Плюс\"", "Общество с ограниченной ответственностью \"Ромашка-Плюс\"",
     "г. Минск, ул. Цветочная, д. 12, пом. 3", "13.02.2003", "104", "Инспекция МНС по Ленинскому району г.Минска", 1,
     "", "", "2003-02-12T22:00:00.000+00:00", ""},
    {"191000028", "ЧУП \"Ромашка\"", "Частное унитарное предприятие \"Ромашка\"", "г. Гомель, ул. Садовая, д. 5",
     "02.05.2010", "301", "Инспекция МНС по Советскому району г.Гомеля", 2, "01.12.2019",
     "Решение собственника имущества о ликвидации", "2010-05-01T21:00:00.000+00:00", "2019-11-30T21:00:00.000+00:00"},
    {"191000030", "ОАО \"Ромашка-Агро\"", "Открытое акционерное общество \"Ромашка-Агро\"",
     "Минская обл., Слуцкий р-н, аг. Полевое, ул. Центральная, д. 1", "20.03.1995", "624",
     "Инспекция МНС по Слуцкому району", 3, "15.08.2024", "Решение общего собрания акционеров о ликвидации",
     "1995-03-19T22:00:00.000+00:00", ""},
    {"191000043", "ЗАО \"Ромашка и Василёк\"", "Закрытое акционерное общество \"Ромашка и Василёк\"",
     "г. Брест, ул. Луговая, д. 7, оф. 21", "11.11.2008", "201", "Инспекция МНС по Ленинскому району г.Бреста", 4,
     "03.03.2025", "Решение экономического суда о банкротстве", "2008-11-10T22:00:00.000+00:00", ""},
    {"191000056", "ООО \"Лютик-Ромашка\"", "Общество с ограниченной ответственностью \"Лютик-Ромашка\"",
     "г. Витебск, пр-т Строителей, д. 9", "25.06.2012", "401", "Инспекция МНС по Первомайскому району г.Витебска", 5,
     "10.01.2022", "Решение регистрирующего органа об исключении из ЕГР", "2012-06-24T21:00:00.000+00:00",
     "2022-01-09T21:00:00.000+00:00"},
    {"191000069", "УП \"Василёк-Сервис\"", "Унитарное предприятие \"Василёк-Сервис\"", "г. Гродно, ул. Озёрная, д. 4",
     "07.09.2016", "501", "Инспекция МНС по Ленинскому району г.Гродно", 1, "", "", "2016-09-06T21:00:00.000+00:00",
     ""},
};

QList<Entity> makeEntities(int day)
{
    QList<Entity> entities;
    for (const Sample& sample : samples) {
        Entity entity;
        entity.number = QString::fromUtf8(sample.number);
        entity.shortName = QString::fromUtf8(sample.shortName);
        entity.fullName = QString::fromUtf8(sample.fullName);
        entity.address = QString::fromUtf8(sample.address);
        entity.registered = QString::fromUtf8(sample.registered);
        entity.inspectorateCode = QString::fromUtf8(sample.inspectorateCode);
        entity.inspectorate = QString::fromUtf8(sample.inspectorate);
        entity.statusCode = sample.statusCode;
        entity.statusText = statusText(sample.statusCode);
        entity.statusChanged = QString::fromUtf8(sample.statusChanged);
        entity.statusGround = QString::fromUtf8(sample.statusGround);
        entity.registeredSince = QString::fromUtf8(sample.registeredSince);
        entity.registeredUntil = QString::fromUtf8(sample.registeredUntil);
        // The day's changes come last, on a record whose fields are all filled from the table. The
        // table therefore holds the state before SampleDays has had its say.
        entities.append(SampleDays::entityOn(entity, day));
    }
    return entities;
}

QString xmlEscaped(const QString& text)
{
    // Quotation marks in the names become &quot;, which XML knows as well as HTML, so a parser
    // gets the plain name back.
    return text.toHtmlEscaped();
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

nlohmann::ordered_json hit(qint64 number, const QString& fullName, const QString& shortName, int statusCode,
                           const QString& since, const QString& until)
{
    // The key nsi00219 occurs twice on purpose of the shape: outside it holds the status object,
    // inside it the record number. An empty end date becomes a JSON null, not an empty string;
    // both branches are spelled as ordered_json because the conditional needs one common type.
    return {
        {"ngrn", number},
        {"vnaim", utf8(fullName)},
        {"vn", utf8(shortName)},
        {"vfn", utf8(shortName)},
        {"dfrom", utf8(since)},
        {"dto", until.isEmpty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(utf8(until))},
        {"nsi00219",
         {{"vnsostk", utf8(statusText(statusCode))}, {"nsi00219", statusRecordId(statusCode)}, {"nksost", statusCode}}},
    };
}

const Entity* sampleOn(const QString& number, int day)
{
    // The loop runs over a reference to a static list, not a copy, so the pointer handed out stays
    // good after the return.
    for (const Entity& entity : entities(day)) {
        if (entity.number == number)
            return &entity;
    }
    return nullptr;
}

QByteArray bytes(const nlohmann::ordered_json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
} // namespace

QString statusText(int code)
{
    // at() checks the range, so a code outside 1 to 5 throws std::out_of_range instead of reading
    // past the array.
    return QString::fromUtf8(statusTexts.at(code - 1));
}

const QList<Entity>& entities()
{
    return entities(SampleDays::day());
}

const QList<Entity>& entities(int day)
{
    // Both lists are built on the first call, whichever day it asks for, and are not changed
    // afterwards. References and element pointers taken from them can be kept while the program
    // runs, even when the day moves on; they then still show the old day's entity.
    static const QList<Entity> first = makeEntities(1);
    static const QList<Entity> later = makeEntities(SampleDays::lastDay());
    return day < 2 ? first : later;
}

const Entity* entityByNumber(const QString& number)
{
    return sampleOn(number, SampleDays::day());
}

const Entity* listEntity(const QString& number)
{
    return listEntity(number, SampleDays::day());
}

const Entity* listEntity(const QString& number, int day)
{
    // Weights of the first eight digits; their weighted sum modulo 11 must equal the ninth. For
    // 290000014 the sum is 2*29 + 9*23 + 1*3 = 268, and 268 % 11 = 4, the last digit.
    static const int weights[] = {29, 23, 19, 17, 13, 7, 5, 3};
    if (number.size() != 9 || !number.startsWith(QLatin1String("2900")))
        return nullptr;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += weights[i] * number[i].digitValue();
    // A remainder of 10 fits no single digit, so such a serial has no number at all: 29000003 sums
    // to 274, which leaves 10.
    if (sum % 11 == 10 || sum % 11 != number[8].digitValue())
        return nullptr;
    // Made once per number and day and kept: the answers of a run read the same entity again.
    static QHash<QString, Entity> made;
    // Guards the hash, which is shared by all callers. It is held from the search to the
    // insertion, so that two callers can't both miss the same key and change the hash at once.
    static QMutex lock;
    QMutexLocker locker(&lock);
    // All days from 2 on share one key, the same split that entities() makes, so a number has at
    // most two entries.
    const QString key = QStringLiteral("%1/%2").arg(number).arg(day < 2 ? 1 : SampleDays::lastDay());
    auto found = made.find(key);
    if (found != made.end())
        return &found.value();
    static const std::array<const char*, 8> names = {"Альфа",  "Бета",   "Вектор", "Гранит",
                                                     "Дельта", "Эталон", "Ирис",   "Кристалл"};
    // The four digits after 2900 settle name and address, so a number gives the same entity in
    // every run: 290000014 has serial 1 and becomes "Бета-1" at house 2.
    const int serial = number.mid(4, 4).toInt();
    const QString name = QStringLiteral("%1-%2").arg(QString::fromUtf8(names.at(serial % names.size()))).arg(serial);
    Entity entity;
    entity.number = number;
    entity.shortName = QStringLiteral("ООО \"%1\"").arg(name);
    entity.fullName = QStringLiteral("Общество с ограниченной ответственностью \"%1\"").arg(name);
    entity.address = QStringLiteral("г. Минск, ул. Складская, д. %1").arg(serial % 90 + 1);
    entity.registered = QStringLiteral("01.04.2015");
    entity.inspectorateCode = QStringLiteral("104");
    entity.inspectorate = QStringLiteral("Инспекция МНС по Ленинскому району г.Минска");
    const int picker = number[7].digitValue();
    // 290000070 gets code 2, 290000083 code 3 and 290000096 code 5. Code 4 is not made here, so a
    // check that needs a bankruptcy has to use the sample table.
    entity.statusCode = picker == 7 ? 2 : picker == 8 ? 3 : picker == 9 ? 5 : 1;
    entity.statusText = statusText(entity.statusCode);
    if (entity.statusCode != 1) {
        entity.statusChanged = QStringLiteral("15.06.2024");
        entity.statusGround = QStringLiteral("Решение собственника имущества");
        entity.registeredUntil = QStringLiteral("2024-06-14T21:00:00.000+00:00");
    }
    entity.registeredSince = QStringLiteral("2015-03-31T21:00:00.000+00:00");
    // The base record is completed before entityOn() sees it, and its result is what gets stored,
    // so a later call with the same key doesn't apply the day again.
    return &made.insert(key, SampleDays::entityOn(entity, day)).value();
}

QStringList listNumbers(int count)
{
    QStringList numbers;
    // Each serial is tried with the digits 0 to 9, and at most one of them passes the check. The
    // first results are 290000001, 290000014, 290000027 and then 290000042, as serial 3 has none.
    // Serials above 9999 make ten characters, which listEntity() refuses, so a very large count
    // gives a shorter list. Every number found also leaves its entity in the hash.
    for (int serial = 0; numbers.size() < count && serial < 100000; ++serial) {
        for (int digit = 0; digit < 10; ++digit) {
            const QString number = QStringLiteral("2900%1%2").arg(serial, 4, 10, QLatin1Char('0')).arg(digit);
            if (listEntity(number) != nullptr) {
                numbers << number;
                break;
            }
        }
    }
    return numbers;
}

const Entity* answeredEntity(const QString& number)
{
    return answeredEntity(number, SampleDays::day());
}

const Entity* answeredEntity(const QString& number, int day)
{
    const Entity* entity = sampleOn(number, day);
    // The two sources can't clash: the sample numbers begin with 1910, the list numbers with 2900.
    return entity != nullptr ? entity : listEntity(number, day);
}

QString notFoundNumber()
{
    // Its check digit is right by the weights in listEntity() (812 % 11 = 9), so a client that
    // checks numbers first still sends it. It has neither the 2900 prefix nor a row in the table.
    return QStringLiteral("199999999");
}

QString failingName()
{
    return QStringLiteral("Ошибка");
}

QString serverErrorName()
{
    return QStringLiteral("Сбой");
}

QByteArray taxpayerAnswer(const Entity& entity)
{
    const auto element = [](const char* name, const QString& value) {
        // Both values go into one arg() call, so a "%1" inside a value would stay as it is instead
        // of being filled in by a second call.
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), xmlEscaped(value));
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROWSET><ROW>");
    xml += element("VUNP", entity.number);
    xml += element("VNAIMP", entity.fullName);
    xml += element("VNAIMK", entity.shortName);
    xml += element("VPADRES", entity.address);
    xml += element("DREG", entity.registered);
    xml += element("NMNS", entity.inspectorateCode);
    xml += element("VMNS", entity.inspectorate);
    // The tax portal's own codes: 1 active, M and Z in liquidation or reorganisation, L liquidated.
    static const std::array<const char*, 5> taxCodes = {"1", "L", "M", "Z", "L"};
    // Codes 2 and 5 both become L, so only the status text in VKODS tells a liquidated entity from
    // one struck off.
    xml += element("CKODSOST", QString::fromLatin1(taxCodes.at(entity.statusCode - 1)));
    xml += element("VKODS", entity.statusText);
    xml += element("DLIKV", entity.statusChanged);
    xml += element("VLIKV", entity.statusGround);
    xml += QStringLiteral("</ROW></ROWSET>");
    return xml.toUtf8();
}

QByteArray shortInfoAnswer(const Entity& entity)
{
    return bytes(hit(entity.number.toLongLong(), entity.fullName, entity.shortName, entity.statusCode,
                     entity.registeredSince, entity.registeredUntil));
}

QByteArray searchAnswer(const QString& name)
{
    nlohmann::ordered_json hits = nlohmann::ordered_json::array();
    const QString wanted = name.trimmed();
    for (const Entity& entity : entities()) {
        // Every name contains the empty string, so without this stop a blank search would return
        // all the entities instead of an empty array.
        if (wanted.isEmpty())
            break;
        if (!entity.fullName.contains(wanted, Qt::CaseInsensitive)
            && !entity.shortName.contains(wanted, Qt::CaseInsensitive))
            continue;
        hits.push_back(hit(entity.number.toLongLong(), entity.fullName, entity.shortName, entity.statusCode,
                           entity.registeredSince, entity.registeredUntil));
    }
    return bytes(hits);
}

QByteArray generatedHits(int count)
{
    static const std::array<std::pair<const char*, const char*>, 6> forms = {{
        {"ООО", "Общество с ограниченной ответственностью"},
        {"ЧУП", "Частное унитарное предприятие"},
        {"ОАО", "Открытое акционерное общество"},
        {"ЗАО", "Закрытое акционерное общество"},
        {"УП", "Унитарное предприятие"},
        {"ЧТУП", "Частное торговое унитарное предприятие"},
    }};
    static const std::array<const char*, 12> words = {"Ромашка", "Василёк", "Лютик",  "Колос", "Берёзка", "Зубр",
                                                      "Аист",    "Лён",     "Янтарь", "Сож",   "Неман",   "Припять"};
    static const std::array<const char*, 6> endings = {"", "-Плюс", "-Сервис", "-Агро", "-Строй", "-Трейд"};

    nlohmann::ordered_json hits = nlohmann::ordered_json::array();
    // The form changes with every hit, the word every 6 and the ending every 72. Hit 72 is ООО
    // "Ромашка-Плюс 73" with code 3, from 2000-01-17 to 2003-06-30. The running number keeps names
    // apart once the 432 combinations repeat. Nothing is random, so the same count gives the same
    // bytes.
    for (int i = 0; i < count; ++i) {
        const auto& form = forms.at(i % forms.size());
        const QString name = QStringLiteral("\"%1%2 %3\"")
                                 .arg(QString::fromUtf8(words.at((i / 6) % words.size())),
                                      QString::fromUtf8(endings.at((i / 72) % endings.size())))
                                 .arg(i + 1);
        const int statusCode = i % 5 + 1;
        const int year = 1992 + i % 32;
        // Days stop at 28, so every month has them.
        const QString since = QStringLiteral("%1-%2-%3T21:00:00.000+00:00")
                                  .arg(year)
                                  .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        // At least one year is added, so the end always lies after the start.
        const QString until =
            statusCode == 1 ? QString() : QStringLiteral("%1-06-30T21:00:00.000+00:00").arg(year + 1 + i % 7);
        // These numbers simply count up without regard to the check digit, so listEntity() refuses
        // most of them.
        hits.push_back(hit(290000000 + i, QString::fromUtf8(form.second) + ' ' + name,
                           QString::fromUtf8(form.first) + ' ' + name, statusCode, since, until));
    }
    return bytes(hits);
}

QByteArray errorPage()
{
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Ошибка</title></head>\n"
                             "<body><h1>Внутренняя ошибка сервера</h1>\n"
                             "<p>Запрос не может быть обработан. Повторите попытку позже.</p></body></html>\n");
}
} // namespace SampleRegisters
