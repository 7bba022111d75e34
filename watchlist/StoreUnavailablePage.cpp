/*
 * Shows a centred, selectable message with a retry button under it; tell() fills the message, and
 * a click only leaves as retryAsked, so trying the store again is the receiver's work.
 */
#include "watchlist/StoreUnavailablePage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StoreUnavailablePage::StoreUnavailablePage(QWidget* parent)
    : QWidget(parent)
{
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("WatchStoreUnavailable"));
    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* retry = new QPushButton(QStringLiteral("Обновить"), this);
    retry->setObjectName(QStringLiteral("WatchStoreRetry"));
    connect(retry, &QPushButton::clicked, this, &StoreUnavailablePage::retryAsked);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_reason, 1);
    layout->addWidget(retry, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
}

void StoreUnavailablePage::tell(const QString& reason, bool retrying)
{
    // The page has no timer of its own: the 30 seconds are only words here and must agree with the
    // interval of whoever passes `retrying`.
    const QString retry =
        retrying ? QStringLiteral("Программа пробует снова каждые 30 секунд, сразу — кнопка «Обновить». ") : QString();
    // Both values go into one arg() call, so a "%2" that happens to stand in the reason is not
    // replaced.
    m_reason->setText(
        QStringLiteral("Список не показан — хранилище недоступно: %1\n\n%2Другое место — кнопка «Хранилище…».")
            .arg(reason, retry));
}
