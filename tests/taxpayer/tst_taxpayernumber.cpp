/*
 * Runs the check-digit test of TaxpayerNumber over a table of sound and damaged numbers. Besides
 * wrong digits, the rows cover a remainder of 10, wrong lengths and characters other than 0 to 9,
 * which have to give false.
 */
#include "registers/TaxpayerNumber.h"

#include <QTest>

class TaxpayerNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void checkDigit_data();
    void checkDigit();
};

void TaxpayerNumberTest::checkDigit_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");

    QTest::newRow("valid, remainder 3") << "100582333" << true;
    // 6·29 + 3·13 + 2·7 + 3·5 + 9·3 = 269, and 269 mod 11 = 5, the last digit.
    QTest::newRow("valid, remainder 5") << "600032395" << true;
    QTest::newRow("valid, remainder 0") << "491038130" << true;
    QTest::newRow("last digit one off") << "100582334" << false;
    QTest::newRow("two digits swapped") << "100582433" << false;
    QTest::newRow("last digit changed") << "600032396" << false;
    QTest::newRow("sample number of the tests") << "190000017" << false;
    // 1·29 + 1·3 = 32, and 32 mod 11 = 10: no ninth digit makes these valid, not even 0.
    QTest::newRow("all zeros, remainder 0") << "000000000" << true;
    // 29 + 85 + 2·13 + 8·7 + 15 + 9 = 220 is a multiple of 11, so the last digit would have to be
    // 0, not 3.
    QTest::newRow("two middle digits swapped") << "100528333" << false;
    QTest::newRow("remainder 10, ending in 0") << "100000010" << false;
    QTest::newRow("remainder 10, ending in 1") << "100000011" << false;
    QTest::newRow("eight digits") << "10058233" << false;
    QTest::newRow("ten digits") << "1005823330" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a letter") << "10058233a" << false;
    QTest::newRow("a blank") << "10058 333" << false;
    QTest::newRow("digits of another script") << "١٠٠٥٨٢٣٣٣" << false;
}

void TaxpayerNumberTest::checkDigit()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(TaxpayerNumber::hasValidCheckDigit(number), valid);
}

// Creates no application object, as the check needs nothing but strings.
QTEST_APPLESS_MAIN(TaxpayerNumberTest)
#include "tst_taxpayernumber.moc"
