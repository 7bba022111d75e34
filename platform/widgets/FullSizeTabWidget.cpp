#include "platform/widgets/FullSizeTabWidget.h"

#include <QTabBar>

namespace
{
// A pixel of the width at either end stays free of headers, as in the designed layout: at 745 the two
// headers are 371 and 372 wide.
constexpr int endMargin = 1;

class FullSizeTabBar : public QTabBar
{
public:
    explicit FullSizeTabBar(QWidget* parent)
        : QTabBar(parent)
    {
        setExpanding(true);
        setDocumentMode(true);
    }

    // As wide as the tab widget, so the tab widget gives the bar its whole width; headers follow it.
    QSize sizeHint() const override
    {
        const QSize natural = QTabBar::sizeHint();
        return {parentWidget() ? parentWidget()->width() : natural.width(), natural.height()};
    }

    // Small, so the window can be made narrower than the captions.
    QSize minimumSizeHint() const override { return {0, QTabBar::sizeHint().height()}; }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize hint = QTabBar::tabSizeHint(index);
        int shown = 0;
        int before = 0;
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            if (i < index)
                ++before;
            ++shown;
        }
        if (shown == 0 || !isTabVisible(index))
            return hint;
        // Headers [0, before) take floor(available * before / shown) pixels between them.
        const int available = qMax(0, width() - 2 * endMargin);
        const int start = available * before / shown;
        const int end = available * (before + 1) / shown;
        hint.setWidth(end - start);
        return hint;
    }
};
} // namespace

FullSizeTabWidget::FullSizeTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new FullSizeTabBar(this));
    setDocumentMode(true);
}
