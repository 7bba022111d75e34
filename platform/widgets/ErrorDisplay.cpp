#include "platform/widgets/ErrorDisplay.h"

#include <QMessageBox>

namespace
{
QString innermostMessage(const std::exception& error)
{
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        return innermostMessage(inner);
    } catch (...) {
    }
    return QString::fromUtf8(error.what());
}
} // namespace

namespace ErrorDisplay
{
QString messageOf(const std::exception& error)
{
    const QString inner = innermostMessage(error);
    return inner.isEmpty() ? QString::fromUtf8(error.what()) : inner;
}

QString withFullStop(const QString& text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void show(QWidget* owner, const QString& text)
{
    // The box belongs to the window of the widget whose handler failed.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                    owner != nullptr ? owner->window() : nullptr);
    box.setDefaultButton(QMessageBox::Ok);
    // The text may carry a server's words (the reason phrase of a status message): shown as they are,
    // never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void runGuarded(QWidget* owner, const std::function<void()>& handler)
{
    QString text;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        text = withFullStop(messageOf(error));
    } catch (...) {
        text = withFullStop(QStringLiteral("Unknown error"));
    }
    show(owner, text);
}
} // namespace ErrorDisplay
