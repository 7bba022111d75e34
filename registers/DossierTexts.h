#pragma once

#include "registers/Dossier.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// A caption and its value, as a dossier's window and its report both show them.
struct DossierField
{
    QString caption;
    QString value;
};

// The words a dossier is shown in, wherever it is shown.
namespace DossierTexts
{
// "dd.MM.yyyy"; empty for an invalid day.
QString day(const QDate& date);
// A decision's number as "№ 15"; a text that names the decision itself ("Решение № 015") as it is.
QString decision(const QString& given);
// "dd.MM.yyyy HH:mm:ss UTC+hh:mm" in the machine's time zone.
QString moment(const QDateTime& moment);
// "с 03.05.2026 по 01.02.2027", "с 03.05.2026 (действующее)", "по 01.02.2027"; empty when neither day is known.
QString period(const QDate& from, const QDate& to, bool current);

// "dd.MM.yyyy HH:mm" in the machine's time zone, for a line a person reads.
QString minute(const QDateTime& moment);

// "ожидается ответ", "нет сведений", "не получено: сервер не ответил — нажмите «Обновить» позже"; empty
// for a loaded section.
QString stateText(const DossierSection& section);
// Why a section was not received, in plain words: "сервер не ответил", "сервер реестра ответил ошибкой", …
QString plainReason(const DossierSection& section);
// What the reader can do about it: "нажмите «Обновить» позже".
QString nextStep();

// The source for a person: "ЕГР, наименования · ответ получен 16.12.2026 21:33".
QString sourceText(const DossierSource& source);
// The source as evidence: "<address> · HTTP 200 · <moment with its zone>", or "· ответа нет" where no
// answer came.
QString sourceDetails(const DossierSource& source);
// Every answer's details, the transport's text of one not received after its line.
QStringList answerDetails(const DossierSection& section);

// The card's rows that it has, in the order they are shown.
QList<DossierField> cardFields(const EntityCard& card);
// The tax register's ten fields.
QList<DossierField> taxFields(const Dossier& dossier);
// A seat's contacts that it has: "Телефон", "Эл. почта", "Сайт", "Факс".
QList<DossierField> contactFields(const EntityAddress& address);
// "46.90 — Оптовая торговля"
QString activityText(const EntityActivity& activity);
// "<code> — <name>" of the licensed activity, or whichever of them is given.
QString licensedActivity(const Licence& licence);
// A licence's number, and its status and dates where the register gave them.
QList<DossierField> licenceFields(const Licence& licence);
// "в реестре с 12.03.2026" or "был в реестре с 13.02.2003 по 15.03.2019", for a row's heading.
QString barredPeriod(const BarredSupplier& row);
// A row's grounds, name and number in the register where it gives them.
QList<DossierField> barredFields(const BarredSupplier& row);
// "копия реестра от dd.MM.yyyy HH:mm"; empty when no copy was had.
QString copyAge(const QDateTime& takenAt);
// Whether an event is one the reader should not miss: a head's appointment or a change of seat.
bool standsOut(const RegisterEvent& event);
} // namespace DossierTexts
