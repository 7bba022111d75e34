#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Renders the program's icon as the PNG sizes a desktop asks for, into packaging/icons/ (or the folder
// given): vectris-16.png ... vectris-256.png. The pictures are committed; run this again when the icon
// changes, e.g. QT_QPA_PLATFORM=offscreen build/tools/vectris-render-icons packaging/icons
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("packaging/icons"));
    QSvgRenderer renderer(QStringLiteral(":/images/icon.svg"));
    if (!renderer.isValid() || !folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vectris-render-icons: no icon, or cannot write to %s\n", qPrintable(folder.path()));
        return 1;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString path = folder.filePath(QStringLiteral("vectris-%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "vectris-render-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(path));
    }
    return 0;
}
