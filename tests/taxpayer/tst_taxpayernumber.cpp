#include "taxpayer/TaxpayerNumber.h"

#include <QTest>

class TaxpayerNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("100582333") << "100582333" << true;
        QTest::newRow("600032395") << "600032395" << true;
        QTest::newRow("491038130") << "491038130" << true;
        QTest::newRow("ninth digit one off") << "100582334" << false;
        QTest::newRow("two digits swapped") << "100528333" << false;
        // 1*29 + 1*3 = 32, 32 mod 11 = 10: no ninth digit fits.
        QTest::newRow("remainder of ten") << "100000010" << false;
        QTest::newRow("remainder of zero") << "000000000" << true;
        QTest::newRow("eight digits") << "10058233" << false;
        QTest::newRow("ten digits") << "1005823330" << false;
        QTest::newRow("letter") << "10058233A" << false;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٠٠٥٨٢٣٣٣") << false;
        QTest::newRow("empty") << "" << false;
    }

    void checkDigit()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(TaxpayerNumber::hasValidCheckDigit(number), valid);
    }
};

QTEST_GUILESS_MAIN(TaxpayerNumberTest)
#include "tst_taxpayernumber.moc"
