#pragma once

#include "registers/Dossier.h"
#include "registers/DossierSigns.h"
#include "report/CheckReport.h"

#include <QList>
#include <QString>

namespace CheckReports
{
// The dossier's signs and its sections, each with its sources and the times of their answers, as HTML
// for the report's document. Every text that came from a server is escaped. The tax register's record
// is not repeated where it says what the report's record fields say.
QString dossierHtml(const Dossier& dossier, const QList<DossierSign>& signs, const QList<ReportField>& recordFields);
} // namespace CheckReports
