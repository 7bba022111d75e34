// The floor of the window's own start-up: the least a Qt Widgets program does to show a window of the
// program's size, without a web view.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Вектрис Беларусь"));
    label.resize(745, 682);
    label.show();
    return QApplication::exec();
}
