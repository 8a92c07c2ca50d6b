// Size hints, an inch and a half by an inch and twice that on the screen.
// CTest runs this once per forced DPI (QT_FONT_DPI) and names the DPI it
// forced in SEALUME_EXPECT_DPI.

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
    // An inch and a half by an inch, in pixels of the screen.
    const QMap<int, QSize> expected = {
        { 96, QSize(144, 96) },
        { 97, QSize(145, 97) },
        { 120, QSize(180, 120) },
    };
    QVERIFY2(expected.contains(dpi), "SEALUME_EXPECT_DPI is not one of 96, 97 and 120");

    QtWater water(nullptr);
    // Qt 5 hands the view the desktop's DPI in pixels of the screen. Qt 6
    // scales a desktop of more than 96 DPI as a whole: the view's logical
    // DPI stays 96 and each of its pixels takes dpi / 96 of the screen's.
    // Either way the hints are the same size on the screen, to within the
    // screen pixel that Qt 6's scaling may round.
    const qreal ratio = water.devicePixelRatioF();
    QCOMPARE(qRound(water.logicalDpiX() * ratio), dpi);
    QCOMPARE(qRound(water.logicalDpiY() * ratio), dpi);
    const auto onScreen = [ratio](QSize hint) { return QSizeF(hint) * ratio; };
    const auto near = [](QSizeF size, QSize expected) {
        return qAbs(size.width() - expected.width()) < 1.0 && qAbs(size.height() - expected.height()) < 1.0;
    };
    QVERIFY2(near(onScreen(water.minimumSizeHint()), expected[dpi]),
             qPrintable(QStringLiteral("minimum size hint %1x%2 at ratio %3")
                            .arg(water.minimumSizeHint().width()).arg(water.minimumSizeHint().height()).arg(ratio)));
    QCOMPARE(water.sizeHint(), water.minimumSizeHint() * 2);
    QCOMPARE(water.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(water.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(water.format().samples(), 4);
}

QTEST_MAIN(TestSizeHints)
#include "tst_sizehints.moc"
