#include "taxpayer/NumberLookupPage.h"

#include "platform/widgets/Edit.h"
#include "registers/TaxpayerNumber.h"
#include "registers/Verdict.h"
#include "taxpayer/NumberCleanUp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
constexpr int numberLength = 9;
constexpr int minimumNumberPixelSize = 12;
const QColor checkDigitHintColor(0xD0, 0x20, 0x20);

bool isNineDigits(const QString& text)
{
    if (text.size() != numberLength)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Nine of the widest digits fit beside the button: a wide system font gets its condensed face, or a
// smaller size.
QFont fittedNumberFont(QFont font, int width)
{
    const auto widest = [](const QFontMetrics& metrics) {
        int advance = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            advance = qMax(advance, metrics.horizontalAdvance(QString(numberLength, QLatin1Char(digit))));
        return advance;
    };
    if (widest(QFontMetrics(font)) <= width)
        return font;
    font.setStretch(QFont::Condensed);
    while (widest(QFontMetrics(font)) > width && font.pixelSize() > minimumNumberPixelSize)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Nine digits that fail the check digit are most likely mistyped; the field says so and leaves the
// lookup to the user.
void showCheckDigitHint(Edit& field)
{
    const QString text = field.text();
    const bool mistyped = isNineDigits(text) && !TaxpayerNumber::hasValidCheckDigit(text);
    field.setOutlineColor(mistyped ? checkDigitHintColor : QColor());
    QString hint = Verdicts::text(Verdict::InvalidNumber);
    hint[0] = hint[0].toUpper();
    field.setToolTip(mistyped ? hint : QString());
}
} // namespace

void NumberLookupPage::buildNumberBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto* barLayout = new QHBoxLayout(Panel1);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);

    // The layout's caption has a leading blank; FormCreate sets the final one.
    Label1 = new QLabel(QStringLiteral(" УНП (9 цифр)"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(121);
    Label1->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(Label1);

    Edit1 = new Edit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedSize(161, 41);
    Edit1->setMaxLength(numberLength);
    Edit1->setPlaceholderText(QStringLiteral("123456789"));
    QFont numberFont = Edit1->font();
    numberFont.setPixelSize(18); // the layout gives font sizes in device-independent pixels
    numberFont.setBold(true);
    Edit1->setFont(numberFont);
    Edit1->setInputMethodHints(Qt::ImhDigitsOnly);
    EditButton1 = Edit1->addEditButton(48, 37);
    Edit1->setFont(fittedNumberFont(Edit1->font(), Edit1->textAreaWidth()));
    EditButton1->setObjectName(QStringLiteral("EditButton1"));
    EditButton1->setText(QStringLiteral(">>"));
    EditButton1->setEnabled(false);
    Label1->setBuddy(Edit1);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { showCheckDigitHint(*Edit1); });
    // A pasted number keeps its digits only, all nine of them, and the button follows what it left.
    Edit1->OnPaste = [](const QString& text) { return taxpayerNumberDigits(text); };
    connect(Edit1, &Edit::pasted, this, [this] { EditButton1->setEnabled(isNineDigits(Edit1->text())); });
    barLayout->addWidget(Edit1);
    barLayout->addStretch(1);

    auto* tabLayout = static_cast<QVBoxLayout*>(layout());
    tabLayout->addWidget(Panel1);
    tabLayout->addWidget(TabControl2, 1);
}

void NumberLookupPage::Edit1KeyDown(QObject* /*Sender*/, quint16& /*Key*/, QChar& KeyChar,
                                    Qt::KeyboardModifiers /*Shift*/)
{
    if (KeyChar < QLatin1Char('0') || KeyChar > QLatin1Char('9'))
        KeyChar = QChar(QChar::Null);
    // The thresholds look at the length before this key, so the key that types the ninth digit
    // enables the button. A digit typed over a selection replaces it: only the rest of the text counts.
    const int replaced = KeyChar.isNull() ? 0 : int(Edit1->selectedText().size());
    const int lengthBefore = int(Edit1->text().size()) - replaced;
    if (lengthBefore < numberLength - 1)
        EditButton1->setEnabled(false);
    if (lengthBefore == numberLength - 1)
        EditButton1->setEnabled(true);
    if (lengthBefore > numberLength - 1)
        KeyChar = QChar(QChar::Null);
}

void NumberLookupPage::cleanNumberField()
{
    Edit1->setText(taxpayerNumberDigits(Edit1->text()));
}
