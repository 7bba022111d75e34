#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One row of a state register answer, its members by name. A nested object's members are named
// "outer.inner" ("nsi00219.nksost"); numbers read as their digits, an array as its JSON text.
class RegisterRow
{
public:
    QString text(const QString& member) const { return m_members.value(member); }
    bool has(const QString& member) const { return m_members.contains(member); }
    void set(const QString& member, const QString& text) { m_members.insert(member, text); }
    const QHash<QString, QString>& members() const { return m_members; }

    // The register marks the row in force with cact "+" and leaves its dto empty.
    bool isCurrent() const;

    bool operator==(const RegisterRow& other) const { return m_members == other.m_members; }

private:
    QHash<QString, QString> m_members;
};

// What an answer of the state register holds: rows, or nothing registered.
struct RegisterRows
{
    bool nothingRegistered = true;
    QList<RegisterRow> rows;
};

namespace RegisterRowReader
{
// Reads an answer: an object is one row, an array its rows (objects only); null, an empty array and an
// empty body mean nothing registered, and so do 204, 400 and 404. Throws std::runtime_error with the
// reason in Russian for another status below 200 or from 300, or a body that is no such JSON.
RegisterRows read(int status, const QByteArray& body);

// The row in force: the one with cact "+" and no dto; else, among rows that carry no cact (the short
// card), the first; else the first without dto, else the first. -1 for no rows.
int currentIndex(const QList<RegisterRow>& rows);
} // namespace RegisterRowReader
