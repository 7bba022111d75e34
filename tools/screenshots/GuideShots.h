#pragma once

#include <QString>

// The pictures of the user's guide (docs/guide/): every window as an accountant meets it, and what the
// watch list and the dossier show once the stand-in has moved on to its second day.
namespace GuideShots
{
// Takes them into the folder against the stand-in served in this process; 0 when every one was written.
int take(const QString& folder);
} // namespace GuideShots
