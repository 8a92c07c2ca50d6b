#include "app/modeselection.h"

#include <QtTest>

Q_DECLARE_METATYPE(Mode)

class TestModeSelection : public QObject
{
    Q_OBJECT

private slots:
    void selects_data();
    void selects();
};

void TestModeSelection::selects_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<quint64>("window");
    QTest::addColumn<QString>("saverWindow");

    const QString program = QStringLiteral("Sealume.scr");
    const auto row = [&](const char *name, QStringList tail, Mode mode, quint64 window = 0,
                         const QString &saverWindow = QString()) {
        tail.prepend(program);
        QTest::newRow(name) << tail << mode << window << saverWindow;
    };

    row("no argument", {}, Mode::Settings);
    row("/c", { "/c" }, Mode::Settings);
    // The window that opened the settings comes after the colon.
    row("/c:123456", { "/c:123456" }, Mode::Settings, 123456);
    row("/C:42", { "/C:42" }, Mode::Settings, 42);
    row("-c:42 more", { "-c:42", "7" }, Mode::Settings, 42);
    row("/c:", { "/c:" }, Mode::Settings);
    row("/c 123456", { "/c", "123456" }, Mode::Settings);
    row("/config:5", { "/config:5" }, Mode::Settings);
    row("/a:42", { "/a:42" }, Mode::Settings);
    row("/a", { "/a", "whatever" }, Mode::Settings);
    row("/s", { "/s" }, Mode::FullScreen);
    row("/S", { "/S" }, Mode::FullScreen);
    row("-s", { "-s" }, Mode::FullScreen);
    row("xs", { "xs" }, Mode::FullScreen);
    row("/screen", { "/screen" }, Mode::FullScreen);
    row("/s with more", { "/s", "1", "2" }, Mode::FullScreen);
    row("/p 123456", { "/p", "123456" }, Mode::Preview, 123456);
    row("/P 123456", { "/P", "123456" }, Mode::Preview, 123456);
    row("/p third ignored", { "/p", "123456", "--window-id" }, Mode::Preview, 123456);
    row("/p without handle", { "/p" }, Mode::Preview);
    // A window is named by a decimal number of at most 32 bits.
    row("/p largest", { "/p", "4294967295" }, Mode::Preview, 4294967295u);
    row("/p plus sign", { "/p", "+42" }, Mode::Preview, 42);
    row("/p wider than 32 bits", { "/p", "4294967296" }, Mode::Preview);
    row("/p negative", { "/p", "-42" }, Mode::Preview);
    row("/p hexadecimal", { "/p", "0x2A" }, Mode::Preview);
    row("/p trailing text", { "/p", "42px" }, Mode::Preview);
    row("/c:negative", { "/c:-42" }, Mode::Settings);
    row("/c:wider than 32 bits", { "/c:4294967338" }, Mode::Settings);
    row("one character s", { "s" }, Mode::Settings);
    row("one character p", { "p" }, Mode::Settings);
    row("empty first", { "" }, Mode::Settings);
    row("empty first, handle", { "", "123" }, Mode::Settings);
    // Only the second character counts; the first and the rest are never read.
    row("/sp", { "/sp" }, Mode::FullScreen);
    row("sp", { "sp" }, Mode::Preview);
    // The window in XSCREENSAVER_WINDOW, for preview mode with no window
    // argument (MATE's screensaver gives none).
    row("/p, saver window hexadecimal", { "/p" }, Mode::Preview, 0x2A0000B, "0x2A0000B");
    row("/p, saver window lower case", { "/p" }, Mode::Preview, 0x2A0000B, "0x2a0000b");
    row("/p, saver window decimal", { "/p" }, Mode::Preview, 44040203, "44040203");
    row("/p, argument before saver window", { "/p", "123" }, Mode::Preview, 123, "0x10");
    row("/p, saver window no number", { "/p" }, Mode::Preview, 0, "window");
    row("/p, saver window bare 0x", { "/p" }, Mode::Preview, 0, "0x");
    row("/p, saver window negative", { "/p" }, Mode::Preview, 0, "-16");
    row("/p, saver window wider than 32 bits", { "/p" }, Mode::Preview, 0, "0x100000000");
    row("/s, saver window unread", { "/s" }, Mode::FullScreen, 0, "0x10");
    row("no argument, saver window unread", {}, Mode::Settings, 0, "0x10");
    // Lower-cases above Latin-1 map to 0 and open the settings.
    row("Cyrillic ES", { QString("/") + QChar(0x0421) }, Mode::Settings);
    row("fullwidth S", { QString("/") + QChar(0xFF33) }, Mode::Settings);
    // Latin-1 letters that lower-case to another Latin-1 letter are not s or p.
    row("A grave", { QString("/") + QChar(0x00C0) }, Mode::Settings);
    // U+017F LATIN SMALL LETTER LONG S has no simple lower-case mapping to s.
    row("long s", { QString("/") + QChar(0x017F) }, Mode::Settings);
}

void TestModeSelection::selects()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QFETCH(quint64, window);
    QFETCH(QString, saverWindow);

    const ModeSelection selection = selectMode(arguments, saverWindow);
    QCOMPARE(selection.mode, mode);
    QCOMPARE(quint64(selection.window), window);
}

QTEST_GUILESS_MAIN(TestModeSelection)
#include "tst_modeselection.moc"
