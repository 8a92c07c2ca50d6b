// The mode choice under many generated command lines: whatever the
// arguments, the choice is one of the three modes, only argument 1's second
// character decides it, and nothing past the end of the list is read.

#include "app/modeselection.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// A string of the kinds that hosts and users really pass, and of the kinds
// that break naive parsers.
QString generatedArgument(QRandomGenerator &random)
{
    switch (random.bounded(10)) {
    case 0:
        return QString();
    case 1:
        return QString(QChar(char16_t(random.bounded(0x20, 0x7F))));
    case 2: { // a lone or reversed surrogate somewhere
        QString text = QStringLiteral("/");
        text += QChar(char16_t(random.bounded(0xD800, 0xE000)));
        if (random.bounded(2))
            text += QChar(char16_t(random.bounded(0xD800, 0xE000)));
        return text;
    }
    case 3: // characters above Latin-1
        return QStringLiteral("/") + QChar(char16_t(random.bounded(0x0100, 0xD800)));
    case 4: { // a very long argument
        QString text(random.bounded(1000, 20000), QChar('s'));
        text[0] = '/';
        return text;
    }
    case 5: { // an astral character as one surrogate pair
        const char32_t codePoint = char32_t(random.bounded(0x10000, 0x110000));
        return QStringLiteral("/") + QString::fromUcs4(&codePoint, 1);
    }
    case 6: // the usual forms, in either case
        return QString("/") + QChar("spcaSPCA"[random.bounded(8)]);
    case 7:
        return QString::number(qint64(random.generate64()));
    case 8: // a window handle, as hosts pass it
        return QString::number(random.generate());
    default: { // random UTF-16 noise
        QString text;
        const int length = random.bounded(0, 6);
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t(random.bounded(0, 0x10000)));
        return text;
    }
    }
}

// The rule stated plainly, for comparison.
Mode expectedMode(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments[1].size() < 2)
        return Mode::Settings;
    const char16_t c = arguments[1][1].unicode();
    if (c == 'p' || c == 'P')
        return Mode::Preview;
    if (c == 's' || c == 'S')
        return Mode::FullScreen;
    return Mode::Settings;
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void generatedCommandLines();
};

void TestHostile::generatedCommandLines()
{
    QRandomGenerator random(20261215);
    for (int round = 0; round < 20000; ++round) {
        QStringList arguments { QStringLiteral("Sealume.scr") };
        const int count = round % 50 == 0 ? random.bounded(100, 400) : random.bounded(0, 4);
        for (int i = 0; i < count; ++i)
            arguments << generatedArgument(random);
        if (round % 7 == 0 && arguments.size() > 1) // drop the program name too
            arguments.removeFirst();

        const ModeSelection selection = selectMode(arguments);
        const Mode expected = expectedMode(arguments);
        if (selection.mode != expected)
            QFAIL(qPrintable(QString("round %1: wrong mode for %2").arg(round).arg(arguments.value(1).left(40))));
        const NativeWindow window = expected == Mode::Preview ? nativeWindowFromText(arguments.value(2)) : 0;
        if (selection.window != window)
            QFAIL(qPrintable(QString("round %1: window %2").arg(round).arg(quint64(selection.window))));
    }
    QCOMPARE(selectMode({}).mode, Mode::Settings);
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
