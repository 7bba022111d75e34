/*
 * Shows rich text and stores each height worked out for a width, so that a layout asking again
 * gets the stored number until the text, font or style changes.
 */
#include "dossier/SectionLabel.h"

#include <QEvent>

SectionLabel::SectionLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selectable and copyable; Tab reaches the links, Enter opens them.
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(true);
}

void SectionLabel::setHtml(const QString& html)
{
    if (html == text())
        return;
    // The stored heights belong to the old text, so they go before the new one is set.
    m_heights.clear();
    setText(html);
}

int SectionLabel::heightForWidth(int width) const
{
    const auto known = m_heights.constFind(width);
    if (known != m_heights.cend())
        return *known;
    const int height = QLabel::heightForWidth(width);
    m_heights.insert(width, height);
    return height;
}

void SectionLabel::changeEvent(QEvent* event)
{
    // Either change can alter the line heights while the text stays the same.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_heights.clear();
    QLabel::changeEvent(event);
}
