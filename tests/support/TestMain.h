#pragma once

#include <QApplication>
#include <QLocale>
#include <QTest>

// A test main for window tests: the web engine needs shared GL contexts before the application exists,
// and tests pin the locale so that texts and number formats do not follow the machine.
#define VECTRIS_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        QApplication app(argc, argv);                                                                                  \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
