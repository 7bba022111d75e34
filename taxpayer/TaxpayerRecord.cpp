/*
 * Builds the "Налоговая" tab and runs the lookup that fills it. The table fieldRows ties each
 * row's widgets to a taxpayer field by position, and the building, clearing, filling and reading
 * of the rows all go through it. EditButton1Click clears the old record, sets up the request and
 * calls Execute, inside which the request's handlers either fill the labels from the answer or
 * throw. Only when Execute returns normally is the result kept in m_lastRecord and announced by
 * recordShown(true).
 */
#include "taxpayer/NumberLookupPage.h"

#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/ValueLabel.h"
#include "registers/TaxpayerExtraction.h"
#include "registers/TaxpayerFields.h"
#include "requests/RequestSets.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iterator>
#include <stdexcept>

namespace
{
// Thrown both for an HTTP error and for an answer that cannot be put into Memo2, so the two cases
// read the same to the user.
const char* const notFoundMessage = "Информация по данному юрлицу не найдена в базе данных Министерства по налогам и "
                                    "сборам Республики Беларусь.";

// One row of the record. The pointers to members let a constant table name the page's widgets
// before any page exists; they are applied as this->*row.value. The members they name have to stay
// public for this table to reach them.
struct FieldRow
{
    QFrame* NumberLookupPage::*panel;
    const char* panelName;
    QLabel* NumberLookupPage::*caption;
    const char* captionName;
    ValueLabel* NumberLookupPage::*value;
    int height;
    int captionWidth;
};

// The record's rows, top to bottom, in the order of the record's fields (TaxpayerFields::all()), which
// give each row its caption and its value label's name.
const FieldRow fieldRows[] = {
    {&NumberLookupPage::Panel8, "Panel8", &NumberLookupPage::Label7, "Label7", &NumberLookupPage::VUNP, 32, 105},
    {&NumberLookupPage::Panel9, "Panel9", &NumberLookupPage::Label8, "Label8", &NumberLookupPage::VNAIMK, 48, 105},
    {&NumberLookupPage::Panel10, "Panel10", &NumberLookupPage::Label9, "Label9", &NumberLookupPage::VNAIMP, 48, 105},
    {&NumberLookupPage::Panel11, "Panel11", &NumberLookupPage::Label10, "Label10", &NumberLookupPage::VPADRES, 48, 105},
    {&NumberLookupPage::Panel12, "Panel12", &NumberLookupPage::Label12, "Label12", &NumberLookupPage::DREG, 24, 145},
    {&NumberLookupPage::Panel13, "Panel13", &NumberLookupPage::Label13, "Label13", &NumberLookupPage::NMNS, 24, 145},
    {&NumberLookupPage::Panel14, "Panel14", &NumberLookupPage::Label11, "Label11", &NumberLookupPage::VMNS, 32, 145},
    {&NumberLookupPage::Panel17, "Panel17", &NumberLookupPage::Label19, "Label19", &NumberLookupPage::VKODS, 24, 145},
    {&NumberLookupPage::Panel16, "Panel16", &NumberLookupPage::Label17, "Label17", &NumberLookupPage::DLIKV, 48, 145},
    {&NumberLookupPage::Panel15, "Panel15", &NumberLookupPage::Label15, "Label15", &NumberLookupPage::VLIKV, 64, 145},
};
// Guards the number of rows, not their order. The loops below use one index for this table and for
// the lists of TaxpayerFields, so a row out of place would put a value into another field's label.
static_assert(std::size(fieldRows) == TaxpayerFields::Count);

// Equals the heights of the two heading lines, 49 + 32, and the height the emblem is fitted to;
// change them together.
constexpr int headingHeight = 81;

QFont sizedFont(QFont font, int pixelSize, bool bold)
{
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

void NumberLookupPage::buildTaxpayerRecord()
{
    auto* tabLayout = new QVBoxLayout(TI3);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    // The panel is as tall as its rows; a window lower than that scrolls it.
    auto* scroller = new QScrollArea(TI3);
    scroller->setObjectName(QStringLiteral("TaxpanelScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the panel follow the width of the view, while its fixed height makes a low window
    // scroll.
    scroller->setWidgetResizable(true);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tabLayout->addWidget(scroller);
    Taxpanel = new QFrame;
    Taxpanel->setObjectName(QStringLiteral("Taxpanel"));
    auto* panelLayout = new QVBoxLayout(Taxpanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    Panel5 = new QFrame(Taxpanel);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(headingHeight);
    auto* headingLayout = new QHBoxLayout(Panel5);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    Image3 = new QLabel(Panel5);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setFixedWidth(89);
    Image3->setAlignment(Qt::AlignCenter);
    Image3->setPixmap(Pictures::fitted(QStringLiteral(":/images/emblem.svg"), QSize(89, 81), devicePixelRatioF()));
    headingLayout->addWidget(Image3);
    auto* headingLines = new QVBoxLayout;
    headingLines->setSpacing(0);
    Label5 = new QLabel(QStringLiteral("МИНИСТЕРСТВО ПО НАЛОГАМ И СБОРАМ РЕСПУБЛИКИ БЕЛАРУСЬ"), Panel5);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFixedHeight(49);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setWordWrap(true);
    Label6 =
        new QLabel(QStringLiteral("Сведения из Государственного реестра плательщиков (иных обязанных лиц)"), Panel5);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFixedHeight(32);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setWordWrap(true);
    Label6->setFont(sizedFont(Label6->font(), 11, false));
    headingLines->addWidget(Label5);
    headingLines->addWidget(Label6);
    headingLayout->addLayout(headingLines, 1);
    panelLayout->addWidget(Panel5);

    const QList<TaxpayerField>& fields = TaxpayerFields::all();
    // Creates the row's widgets as locals and stores them in the page's members through the table,
    // so VUNP and the others are null until their turn comes.
    for (int i = 0; i < fields.size(); ++i) {
        const FieldRow& row = fieldRows[i];
        auto* panel = new QFrame(Taxpanel);
        panel->setObjectName(QString::fromLatin1(row.panelName));
        panel->setFixedHeight(row.height);
        auto* rowLayout = new QHBoxLayout(panel);
        rowLayout->setContentsMargins(0, 0, 5, 0);
        rowLayout->setSpacing(0);

        auto* caption = new QLabel(fields.at(i).caption, panel);
        caption->setObjectName(QString::fromLatin1(row.captionName));
        caption->setFont(sizedFont(caption->font(), 11, true));
        // The 10 makes up for the side margins of 5 set below: a captionWidth of 105 gives a label
        // 115 wide with 105 left for the text.
        caption->setFixedWidth(row.captionWidth + 10);
        caption->setContentsMargins(5, 0, 5, 0);
        caption->setWordWrap(true);
        rowLayout->addWidget(caption);

        // The dash stands for "no value"; EditButton1Click puts it back before each request.
        auto* value = new ValueLabel(QStringLiteral("-"), panel);
        value->setObjectName(fields.at(i).element);
        value->setWordWrap(true);
        // Accountants copy names and addresses from here into their documents.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        value->setCursor(Qt::IBeamCursor);
        rowLayout->addWidget(value, 1);

        this->*row.panel = panel;
        this->*row.caption = caption;
        this->*row.value = value;
        panelLayout->addWidget(panel);
    }
    // Has to follow the loop, which creates VLIKV.
    VLIKV->setFont(sizedFont(VLIKV->font(), 11, false));
    // The sum is exact only because panelLayout has no margins and no spacing: 81 for the heading
    // and 392 for the ten rows make 473. A new row height in the table is picked up here by
    // itself.
    int panelHeight = headingHeight;
    for (const FieldRow& row : fieldRows)
        panelHeight += row.height;
    Taxpanel->setFixedHeight(panelHeight); // 81 + 392

    // Done last, when the panel has its layout, rows and height. The scroll area becomes the owner
    // of Taxpanel, which was made without a parent.
    scroller->setWidget(Taxpanel);

    // Holds the text of the answer while RESTRequest1AfterExecute extracts the fields from it; it
    // is put into no layout here.
    Memo2 = new Memo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
}

// The old record is cleared before the request goes out, so a failed lookup leaves no values of
// the previous number in m_lastRecord and listeners have already been told that it is gone.
void NumberLookupPage::EditButton1Click(QObject* /*Sender*/)
{
    cleanNumberField();
    m_lastRecord = LookupRecord();
    emit recordShown(false);
    for (const FieldRow& row : fieldRows)
        (this->*row.value)->setValue(QStringLiteral("-"));
    awaitWebPages();
    // Comes before the address, authenticator and resource are set, so that the reset cannot undo
    // them.
    m_requestSets.ResetRESTComponentsToDefaults();
    RESTClient1->setBaseURL(m_addresses.taxpayerRecord(Edit1->text()));
    RESTClient1->setAuthenticator(HTTPBasicAuthenticator1.get());
    RESTRequest1->setResource(QString());
    HTTPBasicAuthenticator1->setUsername(QString());
    HTTPBasicAuthenticator1->setPassword(QString());
    try {
        // RESTRequest1AfterExecute and RESTRequest1HTTPProtocolError run during this call, so the
        // labels are already filled when it returns, and what the handlers throw arrives in the
        // catch below.
        RESTRequest1->Execute();
    } catch (...) {
        // No record, so no pages for the number either; the error box tells why.
        dropWebPages();
        // Passes the same exception on to runGuarded; m_lastRecord stays invalid and
        // recordShown(true) is not emitted.
        throw;
    }
    // The answer has been taken in without an error: what was shown, asked and when is kept for reports.
    const QString requested = RESTResponse1->FullRequestURI();
    // shownValues() reads the labels, so the record can be put together only after Execute. The
    // client's base address stands in when the response reports no request address.
    m_lastRecord = LookupRecord{Edit1->text(), shownValues(), requested.isEmpty() ? RESTClient1->BaseURL() : requested,
                                RESTResponse1->StatusCode(), QDateTime::currentDateTime()};
    updateWebPages();
    // Emitted last, so that a listener calling lastRecord() finds the new record.
    emit recordShown(true);
}

// Returns one text per row in the order of fieldRows, so an index here means the same field as in
// TaxpayerFields.
QStringList NumberLookupPage::shownValues() const
{
    // The labels' texts are what the user read off the record.
    QStringList values;
    for (const FieldRow& row : fieldRows)
        values << (this->*row.value)->text();
    return values;
}

void NumberLookupPage::RESTRequest1AfterExecute(QObject* /*Sender*/)
{
    Memo2->Clear();
    // Whatever goes wrong while the content is taken over, the user gets the not-found message
    // instead of the original error.
    try {
        Memo2->addLine(RESTResponse1->Content());
    } catch (...) {
        throw std::runtime_error(notFoundMessage);
    }
    const QString answer = Memo2->text();
    // Two characters or fewer count as no data: the labels keep their dashes and no error is
    // raised.
    if (answer.size() <= 2)
        return;
    const QStringList& elements = TaxpayerFields::elementNames();
    for (int i = 0; i < elements.size(); ++i)
        (this->*fieldRows[i].value)->setValue(TaxpayerExtraction::elementValue(answer, elements.at(i)));
    // Works on the values the loop has just set, so it has to come after it; only the two name
    // rows get this treatment.
    VNAIMK->setValue(TaxpayerExtraction::withFirstTwoQuotesDecoded(VNAIMK->value()));
    VNAIMP->setValue(TaxpayerExtraction::withFirstTwoQuotesDecoded(VNAIMP->value()));
}

// Turns an HTTP error into an exception, which sends EditButton1Click into its catch branch, so no
// record is kept.
void NumberLookupPage::RESTRequest1HTTPProtocolError(QObject* /*Sender*/)
{
    VUNP->setValue(QStringLiteral("-"));
    throw std::runtime_error(notFoundMessage);
}
