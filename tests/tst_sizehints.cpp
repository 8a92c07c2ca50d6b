// Size hints in logical pixels. CTest runs this once per forced logical
// DPI (QT_FONT_DPI) and names the DPI it forced in SEALUME_EXPECT_DPI.

#include "render/qtwater.h"

#include <QtTest>

class TestSizeHints : public QObject
{
    Q_OBJECT

private slots:
    void hints();
};

void TestSizeHints::hints()
{
    const int dpi = qEnvironmentVariableIntValue("SEALUME_EXPECT_DPI");
    QVERIFY2(dpi > 0, "SEALUME_EXPECT_DPI is not set");

    QtWater water(nullptr);
    QCOMPARE(water.logicalDpiX(), dpi);
    QCOMPARE(water.logicalDpiY(), dpi);
    QCOMPARE(water.minimumSizeHint(), QSize(dpi * 3 / 2, dpi));
    QCOMPARE(water.sizeHint(), QSize(dpi * 3 / 2 * 2, dpi * 2));
    QCOMPARE(water.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(water.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(water.format().samples(), 4);
}

QTEST_MAIN(TestSizeHints)
#include "tst_sizehints.moc"
