/*
 * Reduces a register verdict and a barring flag to one standing, then gives that standing its
 * place in the ranking, its words and its key. The mapping goes by the verdict's group, with one
 * verdict told apart inside its group. Nothing is kept between calls but the constant ranking
 * list.
 */
#include "registers/VerdictPrecedence.h"

namespace VerdictPrecedence
{
const QList<Standing>& order()
{
    // Built on the first call and then shared by reference. None is left out, so an unanswered row
    // has no rank here; a new standing must be added by hand, since nothing ties this list to the
    // enum.
    static const QList<Standing> standings = {Standing::Ceased, Standing::Ending,  Standing::Barred,
                                              Standing::Other,  Standing::Unknown, Standing::Active};
    return standings;
}

Standing of(Verdict verdict, bool barred)
{
    // Ceased and Ending return without looking at barred, which is what keeps them above Barred.
    switch (Verdicts::groupOf(verdict)) {
    case Verdicts::Group::None:
        return Standing::None;
    case Verdicts::Group::Ceased:
        return Standing::Ceased;
    case Verdicts::Group::Ending:
        return Standing::Ending;
    case Verdicts::Group::Other:
        // A wrong number was never checked, so nothing is known of its barring.
        return barred && verdict != Verdict::InvalidNumber ? Standing::Barred : Standing::Other;
    case Verdicts::Group::Unknown:
        // The flag outweighs a failed check: a verdict of this group with barred set gives Barred.
        return barred ? Standing::Barred : Standing::Unknown;
    case Verdicts::Group::Active:
        return barred ? Standing::Barred : Standing::Active;
    }
    return Standing::None;
}

QString text(Standing standing)
{
    switch (standing) {
    case Standing::None:
        return QString();
    case Standing::Ceased:
        return Verdicts::groupText(Verdicts::Group::Ceased);
    case Standing::Ending:
        return Verdicts::groupText(Verdicts::Group::Ending);
    case Standing::Barred:
        // No verdict group stands behind Barred, so groupText() cannot supply its words.
        return QStringLiteral("не допускается к госзакупкам");
    case Standing::Other:
        return Verdicts::groupText(Verdicts::Group::Other);
    case Standing::Unknown:
        return Verdicts::groupText(Verdicts::Group::Unknown);
    case Standing::Active:
        return Verdicts::groupText(Verdicts::Group::Active);
    }
    return QString();
}

QString key(Standing standing)
{
    switch (standing) {
    case Standing::None:
        return QStringLiteral("pending");
    case Standing::Ceased:
        return QStringLiteral("ceased");
    case Standing::Ending:
        return QStringLiteral("ending");
    case Standing::Barred:
        return QStringLiteral("barred");
    case Standing::Other:
        return QStringLiteral("other");
    case Standing::Unknown:
        return QStringLiteral("unknown");
    case Standing::Active:
        return QStringLiteral("active");
    }
    return QString();
}
} // namespace VerdictPrecedence
