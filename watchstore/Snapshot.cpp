/*
 * Compares snapshots, turns them into JSON and back, and fills gaps in one from the snapshot
 * before it. Equality goes through a single tuple of all the fields, while toJson and fromJson
 * each list the members by name. A new field therefore has to be added in all three places, under
 * the same name in both JSON functions. If it belongs to the barring or licence group,
 * keepUnknownFrom must copy it too.
 */
#include "watchstore/Snapshot.h"

#include <nlohmann/json.hpp>

#include <tuple>

// The program's JSON engine only reads and re-writes parsed text; a snapshot is a value built in code and
// written with sorted member names, which is what nlohmann's plain json (a sorted map) does.

namespace
{
// Ties references, so nothing is copied and the tuple must not outlive the snapshot. A field left
// out here could change without operator== noticing.
auto members(const Snapshot& s)
{
    return std::tie(s.taxFound, s.taxStatusCode, s.taxStatusText, s.taxName, s.taxAddress, s.taxStatusChanged,
                    s.registerFound, s.stateCode, s.stateText, s.registered, s.excluded, s.liquidationDecision, s.name,
                    s.address, s.activityCode, s.activityName, s.eventIds, s.eventNames, s.barringKnown, s.barred,
                    s.barredSince, s.barredGrounds, s.releasedOn, s.releaseGrounds, s.licencesKnown, s.licenceIds,
                    s.licences, s.failure);
}

// Null and empty strings both become "", which fits equality, since QString compares the two as
// equal.
nlohmann::json text(const QString& value)
{
    return value.toStdString();
}

// Starting from an explicit array makes an empty list come out as [] rather than null.
nlohmann::json texts(const QStringList& values)
{
    auto array = nlohmann::json::array();
    for (const QString& value : values)
        array.push_back(value.toStdString());
    return array;
}

// Members missing or of another kind read as empty: a snapshot written by a later version stays readable.
QString readText(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Only a JSON true counts: a missing member, the number 1 or the text "true" all read as false.
bool readFlag(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

QStringList readTexts(const nlohmann::json& object, const char* name)
{
    QStringList values;
    const auto found = object.find(name);
    if (found == object.end() || !found->is_array())
        return values;
    values.reserve(static_cast<qsizetype>(found->size()));
    // An element that is not text keeps its place as an empty string: ["a", 5, "c"] reads as "a",
    // "", "c". Skipping it would shift the later entries of lists paired by index, such as
    // eventIds and eventNames.
    for (const auto& value : *found)
        values.append(value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString());
    return values;
}
} // namespace

// The failure text takes part too, so two checks that saw the same facts but failed differently
// are unequal.
bool Snapshot::operator==(const Snapshot& other) const
{
    return members(*this) == members(other);
}

QByteArray Snapshot::toJson() const
{
    const nlohmann::json object = {
        {"taxFound", taxFound},
        {"taxStatusCode", text(taxStatusCode)},
        {"taxStatusText", text(taxStatusText)},
        {"taxName", text(taxName)},
        {"taxAddress", text(taxAddress)},
        {"taxStatusChanged", text(taxStatusChanged)},
        {"registerFound", registerFound},
        {"stateCode", text(stateCode)},
        {"stateText", text(stateText)},
        {"registered", text(registered)},
        {"excluded", text(excluded)},
        {"liquidationDecision", text(liquidationDecision)},
        {"name", text(name)},
        {"address", text(address)},
        {"activityCode", text(activityCode)},
        {"activityName", text(activityName)},
        {"eventIds", texts(eventIds)},
        {"eventNames", texts(eventNames)},
        {"barringKnown", barringKnown},
        {"barred", barred},
        {"barredSince", text(barredSince)},
        {"barredGrounds", text(barredGrounds)},
        {"releasedOn", text(releasedOn)},
        {"releaseGrounds", text(releaseGrounds)},
        {"licencesKnown", licencesKnown},
        {"licenceIds", texts(licenceIds)},
        {"licences", texts(licences)},
        {"failure", text(failure)},
    };
    // A lone surrogate in a text cannot be written as UTF-8; it becomes U+FFFD rather than an exception.
    const std::string written = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Copies the bytes, because the std::string ends with this function.
    return QByteArray(written.data(), static_cast<qsizetype>(written.size()));
}

Snapshot Snapshot::fromJson(const QByteArray& json)
{
    Snapshot snapshot;
    // With exceptions turned off, broken or empty input gives a discarded value, which is not an
    // object. Valid JSON of another kind, such as [], takes the same path below.
    const auto object = nlohmann::json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (!object.is_object()) {
        // Setting failure makes failed() true, so unreadable text is not mistaken for a check that
        // found the number in neither register.
        snapshot.failure = QStringLiteral("сохранённый снимок не читается");
        return snapshot;
    }
    snapshot.taxFound = readFlag(object, "taxFound");
    snapshot.taxStatusCode = readText(object, "taxStatusCode");
    snapshot.taxStatusText = readText(object, "taxStatusText");
    snapshot.taxName = readText(object, "taxName");
    snapshot.taxAddress = readText(object, "taxAddress");
    snapshot.taxStatusChanged = readText(object, "taxStatusChanged");
    snapshot.registerFound = readFlag(object, "registerFound");
    snapshot.stateCode = readText(object, "stateCode");
    snapshot.stateText = readText(object, "stateText");
    snapshot.registered = readText(object, "registered");
    snapshot.excluded = readText(object, "excluded");
    snapshot.liquidationDecision = readText(object, "liquidationDecision");
    snapshot.name = readText(object, "name");
    snapshot.address = readText(object, "address");
    snapshot.activityCode = readText(object, "activityCode");
    snapshot.activityName = readText(object, "activityName");
    snapshot.eventIds = readTexts(object, "eventIds");
    snapshot.eventNames = readTexts(object, "eventNames");
    // Missing in an earlier version's snapshot: not known then.
    snapshot.barringKnown = readFlag(object, "barringKnown");
    snapshot.barred = readFlag(object, "barred");
    snapshot.barredSince = readText(object, "barredSince");
    snapshot.barredGrounds = readText(object, "barredGrounds");
    snapshot.releasedOn = readText(object, "releasedOn");
    snapshot.releaseGrounds = readText(object, "releaseGrounds");
    // A snapshot without this member reads as not known, so keepUnknownFrom takes no licences from
    // it.
    snapshot.licencesKnown = readFlag(object, "licencesKnown");
    snapshot.licenceIds = readTexts(object, "licenceIds");
    snapshot.licences = readTexts(object, "licences");
    snapshot.failure = readText(object, "failure");
    return snapshot;
}

// Each group is taken whole or not at all, and only when this snapshot lacks it and the last one
// has it. Marking it known lets the value pass through several checks in a row: with grounds A
// known on day 1 and no copy on days 2 and 3, both carry A, and B on day 4 still shows as a change
// from A. The other fields, failure among them, are left as this check set them.
void Snapshot::keepUnknownFrom(const Snapshot& last)
{
    if (!barringKnown && last.barringKnown) {
        barringKnown = true;
        barred = last.barred;
        barredSince = last.barredSince;
        barredGrounds = last.barredGrounds;
        releasedOn = last.releasedOn;
        releaseGrounds = last.releaseGrounds;
    }
    // Decided apart from the barring, as either source can be missing alone. The ids and texts are
    // copied together because they are paired by index.
    if (!licencesKnown && last.licencesKnown) {
        licencesKnown = true;
        licenceIds = last.licenceIds;
        licences = last.licences;
    }
}
