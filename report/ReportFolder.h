#pragma once

#include <QString>

namespace ReportFolder
{
// The folder a report is first suggested in: the user's documents folder, or the home folder where
// there is no documents folder (a fresh account, or a desktop without the XDG user folders), so that a
// save that takes the suggestion as it is does not fail on a missing folder.
QString suggested();
} // namespace ReportFolder
