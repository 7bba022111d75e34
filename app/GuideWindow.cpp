#include "app/GuideWindow.h"

#include "platform/widgets/ScreenFit.h"

#include <QDesktopServices>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace
{
// Pictures wider than this are shown narrower, so the text beside them needs no sideways scrolling.
constexpr int PictureWidth = 820;

// A picture as the document keeps it: the file's bytes as loaded, or an image already decoded.
QImage pictureOf(const QVariant& data)
{
    if (data.typeId() == QMetaType::QImage)
        return data.value<QImage>();
    if (data.typeId() == QMetaType::QPixmap)
        return data.value<QPixmap>().toImage();
    return QImage::fromData(data.toByteArray());
}

// A heading's anchor as the repository's Markdown viewer makes it, so the guide's contents links work in
// both: lower case, punctuation dropped, spaces as hyphens.
QString anchorOf(const QString& heading)
{
    QString anchor;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}
} // namespace

GuideWindow::GuideWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Руководство пользователя — Вектрис Беларусь"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("GuideBrowser"));
    // Links within the guide stay here; addresses outside it open in the user's browser.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.scheme() == QLatin1String("qrc") || link.isRelative())
            m_browser->setSource(link);
        else
            QDesktopServices::openUrl(link);
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        anchorHeadings();
        fitPictures();
    });
    layout->addWidget(m_browser);
    m_browser->setSource(source(), QTextDocument::MarkdownResource);
    ScreenFit::fit(*this, QSize(900, 700));
}

// Read and put away as a dialog is. Taken here, Esc never goes on to a dialog the guide was opened over.
void GuideWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QUrl GuideWindow::source()
{
    return QUrl(QStringLiteral("qrc:/guide/guide-ru.md"));
}

GuideWindow* GuideWindow::open(QWidget* window)
{
    auto* guide = window->findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (guide == nullptr)
        guide = new GuideWindow(window);
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

QImage GuideWindow::picture(const QString& name) const
{
    return pictureOf(m_browser->document()->resource(QTextDocument::ImageResource, QUrl(name)));
}

QStringList GuideWindow::pictureNames() const
{
    QStringList names;
    for (const QTextFragment& piece : pictureFragments())
        names << piece.charFormat().toImageFormat().name();
    return names;
}

QList<QTextFragment> GuideWindow::pictureFragments() const
{
    QList<QTextFragment> pieces;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().isValid() && fragment.fragment().charFormat().isImageFormat())
                pieces << fragment.fragment();
        }
    }
    return pieces;
}

void GuideWindow::anchorHeadings()
{
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0)
            continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorNames({anchorOf(block.text())});
        cursor.mergeCharFormat(format);
    }
}

// The screenshots are taken at their size on a 1366 × 768 screen; the wider ones are scaled down here.
void GuideWindow::fitPictures()
{
    for (const QTextFragment& piece : pictureFragments()) {
        QTextImageFormat format = piece.charFormat().toImageFormat();
        const QImage shown = picture(format.name());
        if (shown.isNull() || shown.width() <= PictureWidth)
            continue;
        format.setWidth(PictureWidth);
        format.setHeight(shown.height() * double(PictureWidth) / shown.width());
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(piece.position());
        cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}
