#pragma once

#include <QByteArray>

// Where a redirection leads, as the transport follows it by hand.
namespace RedirectTarget
{
// Resolves a Location value against the current address without its fragment; the current fragment
// goes on when the new address has none, and a Location of only a fragment changes only the fragment.
// Null when the value cannot be resolved.
QByteArray resolve(const QByteArray& current, const QByteArray& location);
} // namespace RedirectTarget
