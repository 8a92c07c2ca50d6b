#include "app/modeselection.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

Q_DECLARE_METATYPE(Mode)

// The manual page against the program: every command-line form its MODES
// section lists under a mode selects that mode, with the window the page
// says, every mode is there, and the forms are those of the README's
// command table.
class TestManPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formSelectsItsMode_data();
    void formSelectsItsMode();
    void everyModeIsDocumented();
    void formsAreTheReadmes();

private:
    // Each form (as typed, HANDLE a placeholder) and the mode heading it is under.
    QMap<QString, QString> pageForms;
};

static const QMap<QString, Mode> modeHeadings {
    { QStringLiteral("Full screen"), Mode::FullScreen },
    { QStringLiteral("Preview"), Mode::Preview },
    { QStringLiteral("Settings"), Mode::Settings },
};

// The text a man macro line such as `.BI "Sealume.scr /p " HANDLE` shows:
// its arguments, joined by blanks for .B and .I and alternating fonts
// without a gap for .BI, .BR and the like; escapes as plain characters.
static QString shownText(const QString &line)
{
    const int blank = line.indexOf(QLatin1Char(' '));
    const QString macro = line.mid(1, blank - 1);
    QString rest = line.mid(blank + 1);
    rest.replace(QLatin1String("\\ "), QLatin1String("\x01"));
    QStringList words;
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (auto match = word.globalMatch(rest); match.hasNext();) {
        const auto m = match.next();
        words << (m.captured(0).startsWith(QLatin1Char('"')) ? m.captured(1) : m.captured(2));
    }
    QString text = words.join(macro.size() == 1 ? QStringLiteral(" ") : QString());
    text.replace(QLatin1Char('\x01'), QLatin1Char(' '));
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    return text.trimmed();
}

void TestManPage::initTestCase()
{
    QFile page(QStringLiteral(SEALUME_MANPAGE));
    QVERIFY2(page.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(page.fileName()));
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));

    bool inModes = false;
    QString heading;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(QLatin1String(".SH ")))
            inModes = line == QLatin1String(".SH MODES");
        else if (inModes && line.startsWith(QLatin1String(".SS ")))
            heading = line.mid(4).trimmed();
        else if (inModes && (line == QLatin1String(".TP") || line == QLatin1String(".TQ")) && i + 1 < lines.size()) {
            const QString form = shownText(lines.at(i + 1));
            QVERIFY2(!pageForms.contains(form), qPrintable(form + " is listed twice"));
            pageForms.insert(form, heading);
        }
    }
    QVERIFY2(!pageForms.isEmpty(), "the page's MODES section lists no command line");
}

void TestManPage::formSelectsItsMode_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("heading");
    for (auto it = pageForms.cbegin(); it != pageForms.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

// HANDLE stands for a window number; XSCREENSAVER_WINDOW names another, so
// that the form that takes the window from there shows it did.
void TestManPage::formSelectsItsMode()
{
    QFETCH(QString, form);
    QFETCH(QString, heading);
    QVERIFY2(modeHeadings.contains(heading), qPrintable("no mode is called '" + heading + "'"));
    const Mode mode = modeHeadings.value(heading);

    const NativeWindow handle = 4711;
    QString typed = form;
    typed.replace(QLatin1String("HANDLE"), QString::number(handle));
    const QStringList arguments = typed.split(QLatin1Char(' '));
    QCOMPARE(arguments.first(), QStringLiteral("Sealume.scr"));

    const ModeSelection selection = selectMode(arguments, QStringLiteral("0x2a"));
    QCOMPARE(selection.mode, mode);
    if (form.contains(QLatin1String("HANDLE")))
        QCOMPARE(selection.window, handle);
    else if (mode == Mode::Preview)
        QCOMPARE(selection.window, NativeWindow(42));
    else
        QCOMPARE(selection.window, NativeWindow(0));
}

void TestManPage::everyModeIsDocumented()
{
    const QSet<QString> documented(pageForms.cbegin(), pageForms.cend());
    for (auto it = modeHeadings.cbegin(); it != modeHeadings.cend(); ++it)
        QVERIFY2(documented.contains(it.key()), qPrintable("the page documents no form of " + it.key()));
}

// The README's table: the forms are the code spans of the first column, the
// program's name put in front where a row leaves it out.
void TestManPage::formsAreTheReadmes()
{
    QFile readme(QStringLiteral(SEALUME_README));
    QVERIFY2(readme.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(readme.fileName()));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    const int header = lines.indexOf(QStringLiteral("| Command | Mode |"));
    QVERIFY2(header >= 0, "README has no command table");

    QStringList readmeForms;
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    for (int i = header + 2; i < lines.size() && lines.at(i).startsWith(QLatin1Char('|')); ++i) {
        const QString command = lines.at(i).section(QLatin1Char('|'), 1, 1);
        for (auto match = span.globalMatch(command); match.hasNext();) {
            QString form = match.next().captured(1);
            if (!form.startsWith(QLatin1String("Sealume.scr")))
                form.prepend(QStringLiteral("Sealume.scr "));
            readmeForms << form;
        }
    }
    QStringList manForms = pageForms.keys();
    readmeForms.sort();
    manForms.sort();
    QCOMPARE(manForms, readmeForms);
}

QTEST_GUILESS_MAIN(TestManPage)
#include "tst_manpage.moc"
