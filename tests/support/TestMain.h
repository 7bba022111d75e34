#pragma once

#include <QApplication>
#include <QLocale>
#include <QTest>

// A test main for window tests. As in the program, nothing asks for shared GL contexts before the
// application exists: the web views' engine sets them up when it starts (a test that links the engine
// itself gets them from the engine's libraries). Tests pin the locale so that texts and number formats
// do not follow the machine.
#define VECTRIS_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
