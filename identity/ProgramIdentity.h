#pragma once

#include <QString>

// The program's name and version as documents it writes state them.
namespace ProgramIdentity
{
QString name();    // "Вектрис Беларусь"
QString version(); // the project's version, "1.0.0"
} // namespace ProgramIdentity
