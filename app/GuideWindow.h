#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextFragment>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The user's guide in a window of its own: docs/guide-ru.md with its pictures, compiled into the program,
// so that an installed copy shows it as the source tree does. F1 in any window of the program opens it
// (ProgramKeys), and so does the header's "Руководство (F1)"; one guide per window it is opened over,
// brought to the front when asked again. Esc closes it.
class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GuideWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    // The names of the guide's pictures, in order, and each picture as loaded (null when it did not).
    QStringList pictureNames() const;
    QImage picture(const QString& name) const;

    // Where the guide lives among the program's resources.
    static QUrl source();
    // The window's guide, made on the first call, shown in front.
    static GuideWindow* open(QWidget* window);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QTextFragment> pictureFragments() const;
    void anchorHeadings();
    void fitPictures();

    QTextBrowser* m_browser = nullptr;
};
