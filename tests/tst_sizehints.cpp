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
    // An inch and a half by an inch, and twice that.
    const QMap<int, QPair<QSize, QSize>> expected = {
        { 96, { QSize(144, 96), QSize(288, 192) } },
        { 97, { QSize(145, 97), QSize(290, 194) } },
        { 120, { QSize(180, 120), QSize(360, 240) } },
    };
    QVERIFY2(expected.contains(dpi), "SEALUME_EXPECT_DPI is not one of 96, 97 and 120");

    QtWater water(nullptr);
    QCOMPARE(water.logicalDpiX(), dpi);
    QCOMPARE(water.logicalDpiY(), dpi);
    QCOMPARE(water.minimumSizeHint(), expected[dpi].first);
    QCOMPARE(water.sizeHint(), expected[dpi].second);
    QCOMPARE(water.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(water.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(water.format().samples(), 4);
}

QTEST_MAIN(TestSizeHints)
#include "tst_sizehints.moc"
