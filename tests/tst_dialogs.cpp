// The settings and About dialogs: build-date parsing, the age line, the
// widget trees as the user sees them, fixed size, closing, and the About box
// built afresh for every click.

#include "dialogs/dialogconfig.h"
#include "dialogs/qtabout.h"
#include "dialogs/qtsettings.h"
#include "render/qtwater.h"
#include "tests/support/quits.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

// Compared for equality, before and after a dialog is shown, so an extra hint such as a close
// button fails the tests just as a missing one does.
const Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// Marks every text that goes through tr with its context, so a test sees
// which texts are translated and under which class name.
class MarkingTranslator : public QTranslator
{
public:
    // The mark goes in front of each translated piece, so a line joined from two tr() calls shows
    // two marks. Text that bypasses tr() shows none.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("[%1]").arg(QLatin1String(context)) + QString::fromUtf8(sourceText);
    }
    // QTranslator's own version reports a translator without a loaded file as empty, and this one
    // loads no file.
    bool isEmpty() const override { return false; }
};

// The application name is taken as it stands, so this matches the dialogs only while the name has
// no .scr ending to drop. titlesShowTheBaseName() covers names that have one.
QString groupTitle()
{
    return QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' ');
}

// The widgets directly below parent, in creation order.
QList<QWidget *> childWidgets(const QWidget *parent)
{
    QList<QWidget *> widgets;
    // children() also lists objects that are not widgets, such as the layout, hence the type test.
    // Grandchildren are not visited: the tests call this once for a dialog and again for its group
    // box.
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            widgets.append(static_cast<QWidget *>(child));
    }
    return widgets;
}

QStringList classNames(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names.append(QLatin1String(widget->metaObject()->className()));
    return names;
}

// Where a widget sits in a grid layout, as one value, so that a single QCOMPARE checks position,
// span and alignment together.
struct GridCell
{
    int row, column, rowSpan, columnSpan;
    Qt::Alignment alignment;
    bool operator==(const GridCell &other) const
    {
        return row == other.row && column == other.column && rowSpan == other.rowSpan
            && columnSpan == other.columnSpan && alignment == other.alignment;
    }
};

GridCell cellOf(QGridLayout *grid, QWidget *widget)
{
    const int index = grid->indexOf(widget);
    // A widget that is not an item of this grid keeps -1 everywhere. No expected cell has such
    // numbers, so the comparison fails instead of passing by accident.
    GridCell cell {-1, -1, -1, -1, {}};
    if (index < 0)
        return cell;
    grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
    cell.alignment = grid->itemAt(index)->alignment();
    return cell;
}

bool sameIcon(const QIcon &icon, QStyle::StandardPixmap standard)
{
    // Icons have no usable equality, so both are rendered at 16 pixels and compared as images. A
    // style without the standard icon gives a null image; without the null test, two missing icons
    // would count as the same.
    const QImage expected = QApplication::style()->standardIcon(standard).pixmap(16).toImage();
    return !expected.isNull() && icon.pixmap(16).toImage() == expected;
}

QString anchor(const char *address, const QString &text)
{
    // The two-argument arg() fills both places in one pass. With chained calls, a percent sequence
    // in the address, such as %2F, could be taken for the place of the text.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(address), text);
}

// A failed check returns from this helper only, not from the test that called it. Callers
// therefore ask QTest::currentTestFailed() afterwards and return themselves; the same holds for
// the other verify helpers.
void verifyExternalLink(const QLabel *label)
{
    QCOMPARE(label->textFormat(), Qt::RichText);
    QCOMPARE(label->textInteractionFlags(), Qt::TextBrowserInteraction);
    QVERIFY(label->openExternalLinks());
}

void verifyFixedSize(const QDialog &dialog)
{
    // Equal minimum and maximum leave the user no room to resize; the second check makes sure that
    // the dialog really has that one size.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.size(), dialog.minimumSize());
}

// Nothing clipped: every label got at least the room it asks for.
void verifyLabelsUnclipped(const QWidget &dialog)
{
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        // Label sizes mean something only after the layout has run, so the tests call this once
        // the dialog has been shown. The text of the first label that is too small becomes the
        // failure message.
        QVERIFY2(label->width() >= label->sizeHint().width()
                     && label->height() >= label->sizeHint().height(),
                 qPrintable(label->text()));
    }
}

// Shows a dialog and gives it the keyboard. Xvfb runs without a window
// manager, so nobody else activates it.
bool showActive(QWidget &widget)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    // Activation is asked for only once the window is exposed. A false result means that one of
    // the two waits ran out, and keys sent then might not arrive.
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

// Closes a dialog as a user does: with Escape, or with a click on OK.
void closeByUser(QDialog &dialog, bool escape)
{
    // Either input is delivered before the call returns, so a caller may look at the dialog's
    // visibility right away. The click needs a button box with an OK button in the dialog.
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print both cells when they differ. The alignment is in hexadecimal: a link
// centred in row 2 reads "row 2 col 0 span 1x1 align 0x84", 0x84 being Qt::AlignCenter.
template<>
char *toString(const GridCell &cell)
{
    return toString(QStringLiteral("row %1 col %2 span %3x%4 align 0x%5")
                        .arg(cell.row).arg(cell.column).arg(cell.rowSpan)
                        .arg(cell.columnSpan).arg(int(cell.alignment), 0, 16));
}
} // namespace QTest

// QTest calls the private slots as tests, in the order of their declaration. A slot ending in
// _data fills a table for the test it is named after, which then runs once for each row.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void parseCompilerDate_data();
    void parseCompilerDate();
    void buildAgeText_data();
    void buildAgeText();
    void settingsTree();
    void settingsTexts();
    void settingsCloses_data();
    void settingsCloses();
    void aboutTree();
    void aboutTranslatesOnlyTitleAndQuotation();
    void aboutCloses_data();
    void aboutCloses();
    void aboutBuiltAfreshForEveryClick();
    void titlesShowTheBaseName_data();
    void titlesShowTheBaseName();
};

void TestDialogs::parseCompilerDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    // The compiler pads a day below 10 with a second space, so the single-digit rows have two
    // spaces after the month.
    QTest::newRow("Nov  4 2020") << "Nov  4 2020" << QDate(2020, 11, 4);
    QTest::newRow("Jan 31 1999") << "Jan 31 1999" << QDate(1999, 1, 31);
    QTest::newRow("Dec  1 2026") << "Dec  1 2026" << QDate(2026, 12, 1);
    // Every abbreviation maps to its own month.
    const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        // The array starts at 0 and QDate's months at 1: month 3 takes months[2] and gives "Mar 10
        // 2011", expected as QDate(2011, 3, 10).
        const QString text = QStringLiteral("%1 10 2011").arg(QLatin1String(months[month - 1]));
        QTest::newRow(qPrintable(text)) << text << QDate(2011, month, 10);
    }
    QTest::newRow("unknown month") << "Foo  4 2020" << QDate();
    QTest::newRow("month in lower case") << "nov  4 2020" << QDate();
    QTest::newRow("date unavailable") << "??? ?? ????" << QDate();
    QTest::newRow("too short") << "Nov" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestDialogs::parseCompilerDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);

    const QDate parsed = QtSettings::parseCompilerDate(text);
    // QDate() in a row stands for a text that must be refused. Validity is compared first, and the
    // dates themselves only where a valid one is expected.
    QCOMPARE(parsed.isValid(), date.isValid());
    if (date.isValid())
        QCOMPARE(parsed, date);
}

void TestDialogs::buildAgeText_data()
{
    QTest::addColumn<QDate>("build");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");

    // Both dates are arguments, so no row depends on the day the test runs. The age is today less
    // build: 16 November less 4 November gives 12. Only 0 and 1 have words of their own; a build
    // date in the future shows its negative number.
    const QDate build(2020, 11, 4);
    QTest::newRow("0 days") << build << build << "Built today, Wednesday, 4 November 2020";
    QTest::newRow("1 day") << build << QDate(2020, 11, 5) << "Built yesterday, Wednesday, 4 November 2020";
    QTest::newRow("2 days") << build << QDate(2020, 11, 6) << "Built on Wednesday, 4 November 2020, 2 days ago";
    QTest::newRow("12 days") << build << QDate(2020, 11, 16) << "Built on Wednesday, 4 November 2020, 12 days ago";
    QTest::newRow("-3 days") << build << QDate(2020, 11, 1) << "Built on Wednesday, 4 November 2020, -3 days ago";
    QTest::newRow("-1 day") << build << QDate(2020, 11, 3) << "Built on Wednesday, 4 November 2020, -1 days ago";
    // The leap day of 2020 lies before the build date, so this year counts 365 days and not 366.
    QTest::newRow("across a year") << build << QDate(2021, 11, 4) << "Built on Wednesday, 4 November 2020, 365 days ago";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 3, 1) << "Built yesterday, Thursday, 29 February 2024";

    // A build date the compiler could not supply has no age to tell.
    QTest::newRow("unknown build date") << QDate() << build << "Build date unknown";
}

// The date is written in the system locale's words; these are English.
void TestDialogs::buildAgeText()
{
    QFETCH(QDate, build);
    QFETCH(QDate, today);
    QFETCH(QString, text);

    const QLocale::Language language = QLocale::system().language();
    // The row with the unknown build date has no day or month name in its text, so it runs under
    // every locale.
    if (build.isValid() && language != QLocale::English && language != QLocale::C)
        QSKIP("the system locale does not name days and months in English");
    QCOMPARE(QtSettings::buildAgeText(build, today), text);
}

void TestDialogs::settingsTree()
{
    QtSettings settings(nullptr);
    QCOMPARE(settings.windowFlags(), dialogFlags);
    QCOMPARE(settings.windowTitle(), QStringLiteral("Settings"));

    const QList<QWidget *> top = childWidgets(&settings);
    // The at() calls below rely on this comparison: another number or order of widgets ends the
    // test here, before an index could miss or a cast give null.
    QCOMPARE(classNames(top), QStringList({"QGroupBox", "QLabel", "QDialogButtonBox"}));
    auto *group = qobject_cast<QGroupBox *>(top.at(0));
    auto *tune = qobject_cast<QLabel *>(top.at(1));
    auto *buttons = qobject_cast<QDialogButtonBox *>(top.at(2));
    QCOMPARE(group->title(), groupTitle());

    const QList<QWidget *> inGroup = childWidgets(group);
    QCOMPARE(classNames(inGroup), QStringList({"QLabel", "QLabel", "QtWater"}));
    auto *age = qobject_cast<QLabel *>(inGroup.at(0));
    auto *system = qobject_cast<QLabel *>(inGroup.at(1));
    QWidget *water = inGroup.at(2);

    auto *inner = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(inner);
    QCOMPARE(cellOf(inner, age), (GridCell {0, 0, 1, 2, {}}));
    QCOMPARE(cellOf(inner, system), (GridCell {1, 0, 1, 2, {}}));
    QCOMPARE(cellOf(inner, water), (GridCell {2, 0, 1, 2, {}}));

    auto *outer = qobject_cast<QGridLayout *>(settings.layout());
    QVERIFY(outer);
    QCOMPARE(cellOf(outer, group), (GridCell {0, 0, 1, 1, {}}));
    QCOMPARE(cellOf(outer, tune), (GridCell {2, 0, 1, 1, Qt::AlignCenter}));
    QCOMPARE(cellOf(outer, buttons), (GridCell {3, 0, 1, 1, {}}));
    // Row 1 of the outer grid holds none of the three widgets above. The count shows that no
    // spacer or further item has been put there, or anywhere else in this layout.
    QCOMPARE(outer->count(), 3);

    // The age and system lines keep the label defaults.
    for (const QLabel *line : {age, system}) {
        QCOMPARE(line->textFormat(), Qt::AutoText);
        QCOMPARE(line->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QVERIFY(!line->openExternalLinks());
        QVERIFY(!line->font().bold() && !line->font().italic());
    }
    // The expected text comes from the function that buildAgeText() tests with fixed dates, fed
    // with the dialog's own build date, so this holds on whatever day the program was built.
    QCOMPARE(age->text(), QtSettings::buildAgeText(settings.buildDate(), QDate::currentDate()));
    QCOMPARE(system->text(), QStringLiteral("Running on %1 using %2 threads.")
                                 .arg(QSysInfo::prettyProductName())
                                 .arg(QThread::idealThreadCount()));

    // The four notes, in order, inside one link to the configured address.
    const QString notes = QString(QChar(0x2669)) + ' ' + QChar(0x266A) + " Recommended tune "
        + QChar(0x266B) + ' ' + QChar(0x266C);
    // Comparing the whole string also shows that there is one link around all four notes, with no
    // markup outside it.
    QCOMPARE(tune->text(), anchor(DialogConfig::tuneAddress, notes));
    verifyExternalLink(tune);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    const QList<QAbstractButton *> boxButtons = buttons->buttons();
    QCOMPARE(boxButtons.size(), 2);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QVERIFY(ok);
    QVERIFY(sameIcon(ok->icon(), QStyle::SP_DialogOkButton));
    // The order of the button list is not assumed: About is whichever of the two is not OK.
    auto *about = boxButtons.at(0) == ok ? qobject_cast<QPushButton *>(boxButtons.at(1))
                                   : qobject_cast<QPushButton *>(boxButtons.at(0));
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral("About..."));
    // NoRole is the role of a button that answers "No", not the lack of a role, and a click on
    // such a button makes the box emit rejected(). That this leaves the settings dialog open is
    // checked in aboutBuiltAfreshForEveryClick().
    QCOMPARE(buttons->buttonRole(about), QDialogButtonBox::NoRole);
    QCOMPARE(buttons->standardButton(about), QDialogButtonBox::NoButton);
    QVERIFY(sameIcon(about->icon(), QStyle::SP_DialogHelpButton));
    // If a style drew one picture for both standard icons, the check above would pass for the
    // wrong icon too; this one rules that out.
    QVERIFY(!sameIcon(about->icon(), QStyle::SP_DialogOkButton));

    verifyFixedSize(settings);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(settings.size().width() >= water->minimumSizeHint().width());

    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    // Showing creates the native window and activates the layout, so flags and size are checked a
    // second time.
    QCOMPARE(settings.windowFlags(), dialogFlags);
    verifyFixedSize(settings);
    if (QTest::currentTestFailed())
        return;
    verifyLabelsUnclipped(settings);
    if (QTest::currentTestFailed())
        return;
    // The link sits in the middle of the dialog, between group and buttons.
    const QRect link = tune->geometry();
    // One pixel of tolerance covers the integer rounding of QRect::center(). A link 100 wide at x
    // = 150 in a dialog 400 wide has its centre at (150 + 249) / 2 = 199, while half the width is
    // 200.
    QVERIFY2(qAbs(link.center().x() - settings.width() / 2) <= 1,
             qPrintable(QStringLiteral("link centre %1, dialog width %2")
                            .arg(link.center().x()).arg(settings.width())));
    QVERIFY(link.top() >= group->geometry().bottom());
    QVERIFY(link.bottom() <= buttons->geometry().top());
}

void TestDialogs::settingsTexts()
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QtSettings settings(nullptr);
    // The constructor sets the texts, so the translator is needed only while it runs. Removing it
    // before the first check keeps the other tests free of marks even when a check here fails and
    // returns.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(settings.windowTitle(), QStringLiteral("[QtSettings]Settings"));
    auto *group = settings.findChild<QGroupBox *>();
    QCOMPARE(group->title(), groupTitle());

    const QList<QWidget *> inGroup = childWidgets(group);
    const QLabel *age = qobject_cast<QLabel *>(inGroup.at(0));
    const QLabel *system = qobject_cast<QLabel *>(inGroup.at(1));
    // Only the start is compared, because the rest depends on the build date, the current day and
    // the locale.
    QVERIFY(age->text().startsWith(QLatin1String("[QtSettings]Built ")));
    // The two marks show that the sentence is translated in two pieces, one for each value that is
    // filled in.
    QCOMPARE(system->text(), QStringLiteral("[QtSettings]Running on %1[QtSettings] using %2 threads.")
                                 .arg(QSysInfo::prettyProductName())
                                 .arg(QThread::idealThreadCount()));

    const QLabel *tune = qobject_cast<QLabel *>(childWidgets(&settings).at(1));
    QVERIFY(tune->text().contains(QLatin1String(" Recommended tune ")));
    // The tune line must not go through tr() at all; a mark of any class would bring in a bracket.
    QVERIFY(!tune->text().contains(QLatin1Char('[')));

    const QStringList buttonTexts = [&] {
        QStringList texts;
        for (const QAbstractButton *button : settings.findChild<QDialogButtonBox *>()->buttons())
            texts.append(button->text());
        return texts;
    }();
    // The list is searched rather than compared as a whole, since the text of the standard OK
    // button comes from Qt and not from this dialog.
    QVERIFY2(buttonTexts.contains(QStringLiteral("[QtSettings]About...")), qPrintable(buttonTexts.join(',')));
}

void TestDialogs::settingsCloses_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
}

void TestDialogs::settingsCloses()
{
    QFETCH(bool, escape);

    // As main() runs it: the dialog is the program's only window, and
    // closing it ends the application's event loop, the program with it.
    QtSettings settings(nullptr);
    QVERIFY(showActive(settings));
    // quits() returns as soon as the loop ends, so the five seconds pass in full only when closing
    // fails.
    QVERIFY2(quits([&] { closeByUser(settings, escape); }, 5000),
             "the event loop still ran five seconds after the dialog was told to close");
    QVERIFY(!settings.isVisible());
}

void TestDialogs::aboutTree()
{
    QtAbout about(nullptr);
    QCOMPARE(about.windowFlags(), dialogFlags);
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));

    const QList<QWidget *> top = childWidgets(&about);
    QCOMPARE(classNames(top), QStringList({"QGroupBox", "QDialogButtonBox"}));
    auto *group = qobject_cast<QGroupBox *>(top.at(0));
    auto *buttons = qobject_cast<QDialogButtonBox *>(top.at(1));
    QCOMPARE(group->title(), groupTitle());

    const QList<QWidget *> inGroup = childWidgets(group);
    // className() gives the class an object was created as. The separator line therefore reads
    // QFrame, while the labels, whose class derives from QFrame, still read QLabel.
    QCOMPARE(classNames(inGroup),
             QStringList({"QLabel", "QLabel", "QLabel", "QFrame", "QLabel", "QLabel"}));
    auto *inner = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(inner);
    QCOMPARE(inner->columnCount(), 1);
    // Creation order and grid order must agree: the widget at index 3, the separator line, belongs
    // in row 3 of the single column.
    for (int row = 0; row < inGroup.size(); ++row)
        QCOMPARE(cellOf(inner, inGroup.at(row)), (GridCell {row, 0, 1, 1, {}}));

    auto *credit = qobject_cast<QLabel *>(inGroup.at(0));
    auto *thesis = qobject_cast<QLabel *>(inGroup.at(1));
    auto *shader = qobject_cast<QLabel *>(inGroup.at(2));
    auto *line = qobject_cast<QFrame *>(inGroup.at(3));
    auto *quotation = qobject_cast<QLabel *>(inGroup.at(4));
    auto *attribution = qobject_cast<QLabel *>(inGroup.at(5));

    for (const QLabel *label : {credit, thesis, shader, quotation, attribution})
        QCOMPARE(label->alignment(), Qt::AlignCenter);

    QCOMPARE(credit->text(), QStringLiteral("Written by Dr. Orlendt"));
    // The weight is compared exactly, since QFont::bold() is also true for other heavy weights.
    QCOMPARE(credit->font().weight(), int(QFont::Bold));
    QVERIFY(!credit->font().italic());
    QVERIFY(!credit->openExternalLinks());

    QCOMPARE(thesis->text(), anchor(DialogConfig::thesisAddress, QLatin1String(DialogConfig::thesisTitle)));
    verifyExternalLink(thesis);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shader->text(), anchor(DialogConfig::shaderAddress, QStringLiteral("Based on water shader")));
    verifyExternalLink(shader);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->frameShadow(), QFrame::Sunken);

    const QString quoted = QString::fromUtf8(DialogConfig::quotation);
    // A quotation of two bare quote marks would pass the tests for its start and end; a length
    // above 2 requires some text between them.
    QVERIFY(quoted.size() > 2 && quoted.startsWith('"') && quoted.endsWith('"'));
    QCOMPARE(quotation->text(), quoted);
    QVERIFY(quotation->font().italic());
    QVERIFY(!quotation->font().bold());

    QCOMPARE(attribution->text(),
             QLatin1Char('(') + QString::fromUtf8(DialogConfig::quotationAuthor) + QLatin1Char(')'));
    QVERIFY(!attribution->openExternalLinks());

    // Only the credit line is bold and only the quotation is italic.
    for (const QLabel *label : {thesis, shader, attribution})
        QVERIFY(!label->font().bold() && !label->font().italic());

    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QCOMPARE(buttons->buttons().size(), 1);
    // With the count of one above, this leaves no room for a custom button beside OK.
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
    QVERIFY(sameIcon(buttons->button(QDialogButtonBox::Ok)->icon(), QStyle::SP_DialogOkButton));

    auto *outer = qobject_cast<QGridLayout *>(about.layout());
    QVERIFY(outer);
    QCOMPARE(outer->count(), 2);
    QCOMPARE(cellOf(outer, group), (GridCell {0, 0, 1, 1, {}}));
    QCOMPARE(cellOf(outer, buttons), (GridCell {1, 0, 1, 1, {}}));

    verifyFixedSize(about);
    if (QTest::currentTestFailed())
        return;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowFlags(), dialogFlags);
    verifyFixedSize(about);
    if (QTest::currentTestFailed())
        return;
    verifyLabelsUnclipped(about);
    if (QTest::currentTestFailed())
        return;
}

void TestDialogs::aboutTranslatesOnlyTitleAndQuotation()
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QtAbout about(nullptr);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(about.windowTitle(), QStringLiteral("[QtAbout]About"));
    QStringList texts;
    for (const QLabel *label : about.findChildren<QLabel *>())
        texts.append(label->text());
    const QStringList marked = texts.filter(QStringLiteral("[QtAbout]"));
    // filter() keeps each label text that contains the mark, so equality with a list of one also
    // shows that the credit, the links and the attribution stay untranslated.
    QCOMPARE(marked, QStringList({"[QtAbout]" + QString::fromUtf8(DialogConfig::quotation)}));
    QVERIFY(texts.contains(QStringLiteral("Written by Dr. Orlendt")));
    QCOMPARE(about.findChild<QGroupBox *>()->title(), groupTitle());
}

void TestDialogs::aboutCloses_data()
{
    // The rows fit both dialogs: the table belongs to the test that is about to run, whichever
    // slot fills it.
    settingsCloses_data();
}

void TestDialogs::aboutCloses()
{
    QFETCH(bool, escape);

    // As the settings dialog runs it: modal, in an event loop of its own,
    // which closing ends. Should the input not close it, the time limit
    // ends that loop with a result of its own.
    const int stillOpen = 2;
    // Differs from QDialog's own results, Rejected (0) and Accepted (1), so exec() tells a timeout
    // from a close by the user.
    QtAbout about(nullptr);
    QTimer input;
    input.setInterval(10);
    connect(&input, &QTimer::timeout, this, [&] {
        if (!about.isVisible())
            return;
        // exec() blocks this function, so the timer has to act from inside the dialog's loop. A
        // tick that finds the dialog inactive asks for activation and leaves the input to a later
        // tick.
        if (!about.isActiveWindow()) {
            about.activateWindow();
            return;
        }
        // Stopped before the input goes out, so that no later tick can send it twice.
        input.stop();
        closeByUser(about, escape);
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &about, [&about] { about.done(stillOpen); });
    input.start();
    limit.start(5000);
    QVERIFY2(about.exec() != stillOpen, "the About dialog was still open after five seconds");
    QVERIFY(!about.isVisible());
}

void TestDialogs::aboutBuiltAfreshForEveryClick()
{
    QtSettings settings(nullptr);
    QVERIFY(showActive(settings));
    QDialogButtonBox *box = settings.findChild<QDialogButtonBox *>();
    QAbstractButton *aboutButton = nullptr;
    for (QAbstractButton *button : box->buttons()) {
        // The About button is no standard button of the box, which tells it from OK without
        // relying on its text or place.
        if (box->standardButton(button) == QDialogButtonBox::NoButton)
            aboutButton = button;
    }
    QVERIFY(aboutButton);

    // What the watcher saw of each About box while it was running.
    struct Seen
    {
        // Becomes null by itself when the box is destroyed, which lets the test see later whether
        // the box is gone or merely hidden.
        QPointer<QtAbout> about;
        bool modal = false;
        bool parentIsSettings = false;
        int aboutBoxesAlive = 0;
        bool closedByInput = false;
    };
    QList<Seen> seen;
    int strays = 0;

    // Runs inside the About box's own event loop: notes the box, then
    // closes the first with Escape and the later ones with their OK button.
    QTimer watcher;
    watcher.setInterval(10);
    // A click on About does not return while the box is open, so the box can be examined and
    // closed only from a timer that fires in its nested loop.
    connect(&watcher, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto *about = qobject_cast<QtAbout *>(modal);
        if (!about) {
            ++strays;
            // A modal window of another kind is closed as well as counted, since the click that
            // opened it would otherwise wait for it without end.
            modal->close();
            return;
        }
        // Every visible About box found here is a new opening: each one is
        // closed before this handler returns.
        Seen entry;
        entry.about = about;
        entry.modal = about->isModal();
        entry.parentIsSettings = about->parentWidget() == &settings;
        // Counts hidden boxes too, so an earlier one that was closed but not destroyed would raise
        // this to 2.
        entry.aboutBoxesAlive = settings.findChildren<QtAbout *>().size();
        if (seen.isEmpty())
            QTest::keyClick(about, Qt::Key_Escape);
        else
            QTest::mouseClick(about->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        entry.closedByInput = !about->isVisible();
        // The failure is already noted in the entry; closing the box by force lets the click
        // return, so the test can report it instead of hanging.
        if (!entry.closedByInput)
            about->reject();
        seen.append(entry);
    });
    watcher.start();

    for (int click = 1; click <= 2; ++click) {
        // The click returns only once the modal box has closed.
        QTest::mouseClick(aboutButton, Qt::LeftButton);
        // Exactly one box for each click: one entry after the first, two after the second.
        QCOMPARE(seen.size(), click);
        QVERIFY2(seen.last().about.isNull(), "the About box outlived its exec()");
        QVERIFY(settings.findChildren<QtAbout *>().isEmpty());
        QVERIFY(settings.isVisible());
    }
    watcher.stop();

    QCOMPARE(strays, 0);
    // These checks wait until here because a failing QVERIFY inside the watcher would return from
    // the lambda only, before the box had been closed.
    for (const Seen &entry : seen) {
        QVERIFY(entry.closedByInput);
        QVERIFY(entry.modal);
        QVERIFY(entry.parentIsSettings);
        // The second box appears only after the first is gone.
        QCOMPARE(entry.aboutBoxesAlive, 1);
    }
}

// The group boxes name the program by the executable's base name, whether
// the platform's application name carries the extension or not.
void TestDialogs::titlesShowTheBaseName_data()
{
    QTest::addColumn<QString>("applicationName");
    QTest::addColumn<QString>("title");
    QTest::newRow("Linux") << "Sealume.scr" << " Sealume ";
    QTest::newRow("Windows") << "Sealume" << " Sealume ";
    // Only the last extension is dropped. Cutting at the first dot would leave "sea" instead of
    // "sea.saver".
    QTest::newRow("renamed") << "sea.saver.scr" << " sea.saver ";
}

void TestDialogs::titlesShowTheBaseName()
{
    QFETCH(QString, applicationName);
    QFETCH(QString, title);
    const QString original = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(applicationName);
    QtSettings settings(nullptr);
    QtAbout about(nullptr);
    // The name is put back before the comparisons, since a failing one returns at once and would
    // leave the changed name to later tests. The dialogs have read it in their constructors by
    // then.
    QCoreApplication::setApplicationName(original);
    QCOMPARE(settings.findChild<QGroupBox *>()->title(), title);
    QCOMPARE(about.findChild<QGroupBox *>()->title(), title);
}

// Supplies a main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
