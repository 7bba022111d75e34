#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

struct CheckReport;

// What the report's first lines say before any detail: whom it is about and where the partner stands
// in both registers, with the stop signs.
struct ReportHeadline
{
    QString name;                 // the partner's name, as the taxpayer register (or the dossier) gives it
    QString verdict;              // "Итог: действует", or the tax register's state alone without a dossier
    std::optional<quint32> color; // the verdict's color (ARGB), when it has one
    QString states;               // "ЕГР — «Действующий», МНС — «Действующий»"
    QStringList stops;            // the dossier's stop signs
};

namespace ReportHeadlines
{
ReportHeadline of(const CheckReport& report);
} // namespace ReportHeadlines
