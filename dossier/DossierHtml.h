#pragma once

#include "registers/Dossier.h"
#include "registers/DossierSigns.h"

#include <QList>
#include <QString>

// A dossier's sections as rich text for the window's labels. Every text that came from a server is
// escaped; contacts become links (tel:, mailto:, http or https).
namespace DossierHtml
{
// The section's content once loaded; its state ("нет сведений", "не получено: …") otherwise.
QString section(const Dossier& dossier, SectionKind kind);
// The link of the sources' lines that shows or hides their details.
QString detailsLink();
// The section's sources, one line per call, for a person ("ЕГР, карточка · ответ получен 16.12.2026 21:33"),
// and a link that shows the details; with them, the address, HTTP status, time with its zone and, for an
// answer not received, the transport's own text.
QString sources(const DossierSection& section, bool withDetails);
QString signs(const QList<DossierSign>& signs);

// The contacts as links: phones and faxes "tel:", e-mail "mailto:", a site "http://" unless it names
// its scheme. Each value may hold several, separated by commas or semicolons.
QString phoneLinks(const QString& phones);
QString mailLinks(const QString& addresses);
QString siteLinks(const QString& sites);
} // namespace DossierHtml
