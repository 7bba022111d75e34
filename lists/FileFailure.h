#pragma once

#include <QString>

// Why a file could not be read or written, in the user's words first and the system's own after them
// ("папки «/tmp/x» нет (No such file or directory)"): the system's text alone is in the language of the
// system's libraries, often English, and names no folder.
namespace FileFailure
{
QString reading(const QString& path, const QString& systemText);
QString writing(const QString& path, const QString& systemText);
} // namespace FileFailure
