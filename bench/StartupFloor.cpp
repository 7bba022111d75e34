// The floor of the program's start-up: the least a Qt program on the same stack does to show one web
// view.

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    view.resize(745, 682);
    view.setUrl(QUrl(QStringLiteral("about:blank")));
    view.show();
    return QApplication::exec();
}
