#include "app/TabbedTemplate.h"

#include "app/Pictures.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/ValueLabel.h"
#include "taxpayer/RecordCaptions.h"
#include "taxpayer/TaxpayerExtraction.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace
{
const char* const notFoundMessage = "Информация по данному юрлицу не найдена в базе данных Министерства по налогам и "
                                    "сборам Республики Беларусь.";

struct FieldRow
{
    QFrame* TTabbedForm::*panel;
    QLabel* TTabbedForm::*caption;
    ValueLabel* TTabbedForm::*value;
    int height;
    int captionWidth;
    const char* captionText;
};

// The record's rows, top to bottom, in the order of the answer's elements (TaxpayerExtraction::elementNames()):
// each value label is named after its element.
const FieldRow fieldRows[] = {
    {&TTabbedForm::Panel8, &TTabbedForm::Label7, &TTabbedForm::VUNP, 32, 105, "УНП плательщика: "},
    {&TTabbedForm::Panel9, &TTabbedForm::Label8, &TTabbedForm::VNAIMK, 48, 105, "краткое наименование плательщика: "},
    {&TTabbedForm::Panel10, &TTabbedForm::Label9, &TTabbedForm::VNAIMP, 48, 105, "полное наименование плательщика: "},
    {&TTabbedForm::Panel11, &TTabbedForm::Label10, &TTabbedForm::VPADRES, 48, 105, "юридический адрес плательщика: "},
    {&TTabbedForm::Panel12, &TTabbedForm::Label12, &TTabbedForm::DREG, 24, 145, "дата постановки на учет: "},
    {&TTabbedForm::Panel13, &TTabbedForm::Label13, &TTabbedForm::NMNS, 24, 145, "код инспекции МНС: "},
    {&TTabbedForm::Panel14, &TTabbedForm::Label11, &TTabbedForm::VMNS, 32, 145, "наименование инспекции МНС: "},
    {&TTabbedForm::Panel17, &TTabbedForm::Label19, &TTabbedForm::VKODS, 24, 145, "состояние плательщика: "},
    {&TTabbedForm::Panel16, &TTabbedForm::Label17, &TTabbedForm::DLIKV, 48, 145,
     "дата изменения состояния плательщика: "},
    {&TTabbedForm::Panel15, &TTabbedForm::Label15, &TTabbedForm::VLIKV, 64, 145,
     "основание изменения состояния плательщика: "},
};

constexpr int headingHeight = 81;

QFont sizedFont(QFont font, int pixelSize, bool bold)
{
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

QStringList TaxpayerRecord::captions()
{
    QStringList result;
    for (const FieldRow& row : fieldRows)
        result << QString::fromUtf8(row.captionText);
    return result;
}

void TTabbedForm::buildTaxpayerRecord()
{
    auto* tabLayout = new QVBoxLayout(TI3);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    // The panel is as tall as its rows; a window lower than that scrolls it.
    auto* scroller = new QScrollArea(TI3);
    scroller->setObjectName(QStringLiteral("TaxpanelScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tabLayout->addWidget(scroller);
    Taxpanel = new QFrame;
    auto* panelLayout = new QVBoxLayout(Taxpanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    Panel5 = new QFrame(Taxpanel);
    Panel5->setFixedHeight(headingHeight);
    auto* headingLayout = new QHBoxLayout(Panel5);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    Image3 = new QLabel(Panel5);
    Image3->setFixedWidth(89);
    Image3->setAlignment(Qt::AlignCenter);
    Image3->setPixmap(Pictures::fitted(QStringLiteral(":/images/emblem.svg"), QSize(89, 81), devicePixelRatioF()));
    headingLayout->addWidget(Image3);
    auto* headingLines = new QVBoxLayout;
    headingLines->setSpacing(0);
    Label5 = new QLabel(QStringLiteral("МИНИСТЕРСТВО ПО НАЛОГАМ И СБОРАМ РЕСПУБЛИКИ БЕЛАРУСЬ"), Panel5);
    Label5->setFixedHeight(49);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setWordWrap(true);
    Label6 =
        new QLabel(QStringLiteral("Сведения из Государственного реестра плательщиков (иных обязанных лиц)"), Panel5);
    Label6->setFixedHeight(32);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setWordWrap(true);
    Label6->setFont(sizedFont(Label6->font(), 11, false));
    headingLines->addWidget(Label5);
    headingLines->addWidget(Label6);
    headingLayout->addLayout(headingLines, 1);
    panelLayout->addWidget(Panel5);

    const QStringList& elements = TaxpayerExtraction::elementNames();
    for (int i = 0; i < elements.size(); ++i) {
        const FieldRow& row = fieldRows[i];
        auto* panel = new QFrame(Taxpanel);
        panel->setFixedHeight(row.height);
        auto* rowLayout = new QHBoxLayout(panel);
        rowLayout->setContentsMargins(0, 0, 5, 0);
        rowLayout->setSpacing(0);

        auto* caption = new QLabel(QString::fromUtf8(row.captionText), panel);
        caption->setFont(sizedFont(caption->font(), 11, true));
        caption->setFixedWidth(row.captionWidth + 10);
        caption->setContentsMargins(5, 0, 5, 0);
        caption->setWordWrap(true);
        rowLayout->addWidget(caption);

        auto* value = new ValueLabel(QStringLiteral("-"), panel);
        value->setObjectName(elements.at(i));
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
    VLIKV->setFont(sizedFont(VLIKV->font(), 11, false));
    int panelHeight = headingHeight;
    for (const FieldRow& row : fieldRows)
        panelHeight += row.height;
    Taxpanel->setFixedHeight(panelHeight); // 81 + 392

    scroller->setWidget(Taxpanel);

    Memo2 = new Memo(TabItem2);
}

void TTabbedForm::EditButton1Click(QObject* /*Sender*/)
{
    cleanNumberField();
    m_lookupAnswer = LookupAnswer();
    emit recordShown(false);
    for (const FieldRow& row : fieldRows)
        (this->*row.value)->setValue(QStringLiteral("-"));
    ResetRESTComponentsToDefaults();
    RESTClient1->setBaseURL(m_settings.taxPortalBase + QStringLiteral("/grp/getData?unp=") + Edit1->text());
    RESTClient1->setAuthenticator(HTTPBasicAuthenticator1.get());
    RESTRequest1->setResource(QString());
    HTTPBasicAuthenticator1->setUsername(QString());
    HTTPBasicAuthenticator1->setPassword(QString());
    RESTRequest1->Execute();
    // The answer has been taken in without an error: what was asked and when is kept for the check report.
    const QString requested = RESTResponse1->FullRequestURI();
    m_lookupAnswer = LookupAnswer{Edit1->text(), requested.isEmpty() ? RESTClient1->BaseURL() : requested,
                                  RESTResponse1->StatusCode(), QDateTime::currentDateTime()};
    updateWebPages();
    emit recordShown(true);
}

void TTabbedForm::RESTRequest1AfterExecute(QObject* /*Sender*/)
{
    Memo2->Clear();
    try {
        Memo2->addLine(RESTResponse1->Content());
    } catch (...) {
        throw std::runtime_error(notFoundMessage);
    }
    const QString answer = Memo2->text();
    if (answer.size() <= 2)
        return;
    const QStringList& elements = TaxpayerExtraction::elementNames();
    for (int i = 0; i < elements.size(); ++i)
        (this->*fieldRows[i].value)->setValue(TaxpayerExtraction::elementValue(answer, elements.at(i)));
    VNAIMK->setValue(TaxpayerExtraction::withFirstTwoQuotesDecoded(VNAIMK->value()));
    VNAIMP->setValue(TaxpayerExtraction::withFirstTwoQuotesDecoded(VNAIMP->value()));
}

void TTabbedForm::RESTRequest1HTTPProtocolError(QObject* /*Sender*/)
{
    VUNP->setValue(QStringLiteral("-"));
    throw std::runtime_error(notFoundMessage);
}
