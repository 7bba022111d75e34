/*
 * Feeds arbitrary bytes to LicenceReader::read as if a licence service had sent them. The first
 * byte picks the HTTP status and the rest becomes the body, while address, number and time stay
 * fixed so that an input always replays the same way. What was read is checked, put into words by
 * DossierTexts and then taken into a Dossier. The texts are discarded, since making them is the
 * test.
 */
#include "fuzz/targets/FuzzTargets.h"

#include "registers/Dossier.h"
#include "registers/DossierTexts.h"
#include "registers/LicenceAnswer.h"

#include <QTimeZone>

#include <iterator>

namespace
{
// Status 0 stands for no HTTP answer at all; licenceReader gives it a failure text as well.
const int statuses[] = {200, 204, 404, 429, 500, 0};
} // namespace

namespace FuzzTargets
{
void licenceReader(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    Settings settings;
    settings.licenceBase = QStringLiteral("https://licences.invalid");
    const ServiceAddresses addresses(settings);
    const QString number = QStringLiteral("191000015");
    ServiceAnswer answer;
    answer.address = addresses.licences(number);
    // The remainder keeps the index inside the table: byte 9 gives 9 % 6 = 3, status 429.
    answer.status = statuses[data[0] % std::size(statuses)];
    answer.statusText = QStringLiteral("HTTP/1.1 %1").arg(answer.status);
    if (answer.status == 0)
        answer.failure = QStringLiteral("no answer");
    // An input of one byte leaves an empty body, which is a case worth reading too.
    answer.body = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    answer.answeredAt = QDateTime::fromSecsSinceEpoch(1765900000, QTimeZone::utc());

    const LicenceAnswer read = LicenceReader::read(addresses, number, answer);
    // An answer is read, or it says why not; never both.
    FUZZ_CHECK(read.ok() || read.licences.isEmpty());
    for (const Licence& licence : read.licences) {
        FUZZ_CHECK(licence.link.isEmpty() == licence.id.isEmpty());
        FUZZ_CHECK(licence.issued.isNull() || licence.issued.isValid());
        FUZZ_CHECK(licence.validTo.isNull() || licence.validTo.isValid());
        (void)DossierTexts::licensedActivity(licence);
        (void)DossierTexts::licenceFields(licence);
    }
    Dossier dossier = Dossier::waitingFor(number);
    dossier.take(read);
    const SectionState state = dossier.state(SectionKind::Licences);
    // Failure is asked about first, because a failed read also has no licences and would otherwise
    // pass for NothingRegistered.
    FUZZ_CHECK(state
               == (read.ok() ? (read.licences.isEmpty() ? SectionState::NothingRegistered : SectionState::Loaded)
                             : SectionState::NotReceived));
    (void)DossierTexts::stateText(dossier.section(SectionKind::Licences));
}
} // namespace FuzzTargets
