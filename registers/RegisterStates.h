#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Colors as 32-bit ARGB values, alpha in the top byte.
namespace StatusColors
{
constexpr quint32 Green = 0xFF008000;
constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 OrangeRed = 0xFFFF4500;
constexpr quint32 DarkOrange = 0xFFCC7000;
// A check that got no answer: no state, so none of the states' colors.
constexpr quint32 Failed = 0xFF6A5ACD;
} // namespace StatusColors

// What a state of the state register means for a partner.
enum class StateCategory
{
    Active,
    Ending,       // in liquidation or bankruptcy
    Ceased,       // no longer exists as registered
    Suspended,    // its activity is suspended
    Undetermined, // says neither, or a state the program does not know
};

// One state of the state register (nsi00219.nksost).
struct RegisterState
{
    int code = 0;
    QString text;
    StateCategory category = StateCategory::Undetermined;
};

namespace RegisterStates
{
// The thirteen states, by code.
const QList<RegisterState>& all();

// The category of a code as the register sends it ("5", blanks around it allowed); Undetermined for a
// code that is not one of the thirteen.
StateCategory categoryOf(QStringView code);
// The register's text of a code; empty for an unknown one.
QString textOf(QStringView code);

// The color of a category wherever the program colors a state; none for Undetermined.
std::optional<quint32> colorOf(StateCategory category);
// "действует", "ликвидация / банкротство", "прекратил существование", "деятельность приостановлена",
// "статус не определён".
QString categoryText(StateCategory category);
} // namespace RegisterStates
