#include "dialogs/qtsettings.h"

#include "dialogs/dialogconfig.h"
#include "dialogs/dialogparts.h"
#include "dialogs/qtabout.h"
#include "render/qtwater.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QScopedPointer>
#include <QStyle>
#include <QSysInfo>
#include <QThread>

QtSettings::QtSettings(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , water(nullptr)
{
    setWindowTitle(tr("Settings"));

    QGroupBox *group = new QGroupBox(DialogParts::groupTitle(), this);

    QLabel *age = new QLabel(buildAgeText(buildDate(), QDate::currentDate()), group);

    QLabel *system = new QLabel(tr("Running on ") + QSysInfo::prettyProductName()
                                    + tr(" using %1 threads.").arg(QThread::idealThreadCount()),
                                group);

    water = new QtWater(this);

    QGridLayout *inner = new QGridLayout(group);
    inner->addWidget(age, 0, 0, 1, 2);
    inner->addWidget(system, 1, 0, 1, 2);
    inner->addWidget(water, 2, 0, 1, 2);

    // The notes go into the link text before the address joins it, so an
    // address holding a percent sign and a digit comes through unchanged.
    const QString tuneText = QStringLiteral("%1 %2 Recommended tune %3 %4")
                                 .arg(QChar(0x2669))
                                 .arg(QChar(0x266A))
                                 .arg(QChar(0x266B))
                                 .arg(QChar(0x266C));
    QLabel *tune = DialogParts::linkLabel(QLatin1String(DialogConfig::tuneAddress), tuneText, this);

    QDialogButtonBox *buttons = DialogParts::okButtonBox(this);

    QPushButton *about = new QPushButton(tr("About..."), buttons);
    about->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(about, &QPushButton::clicked, this, [this]() {
        // A fresh box for every click, gone as soon as it closes.
        QScopedPointer<QtAbout> box(new QtAbout(this));
        box->exec();
    });
    buttons->addButton(about, QDialogButtonBox::NoRole);

    // Row 1 stays empty and takes no room: group box, centred link, buttons.
    QGridLayout *outer = new QGridLayout(this);
    outer->addWidget(group);
    outer->addWidget(tune, 2, 0, Qt::AlignCenter);
    outer->addWidget(buttons);

    adjustSize();
    setFixedSize(size());
}

QDate QtSettings::buildDate() const
{
    return parseCompilerDate(QStringLiteral(__DATE__));
}

QDate QtSettings::parseCompilerDate(const QString &text)
{
    static const QMap<QString, int> months = {
        {QStringLiteral("Jan"), 1}, {QStringLiteral("Feb"), 2},  {QStringLiteral("Mar"), 3},
        {QStringLiteral("Apr"), 4}, {QStringLiteral("May"), 5},  {QStringLiteral("Jun"), 6},
        {QStringLiteral("Jul"), 7}, {QStringLiteral("Aug"), 8},  {QStringLiteral("Sep"), 9},
        {QStringLiteral("Oct"), 10}, {QStringLiteral("Nov"), 11}, {QStringLiteral("Dec"), 12},
    };

    // A one-digit day is padded with a second space, which leaves an empty
    // piece behind.
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value() rather than at(): a short string yields zeros, hence an
    // invalid date, instead of reading past the list.
    const int day = pieces.value(1).toInt(nullptr, 10);
    const int month = months.value(pieces.value(0), 0);
    const int year = pieces.value(2).toInt(nullptr, 10);
    return QDate(year, month, day);
}

QString QtSettings::buildAgeText(const QDate &build, const QDate &today)
{
    // An invalid date has no day number to subtract (Qt gives the lowest
    // 64-bit value, and the difference would overflow).
    if (!build.isValid() || !today.isValid())
        return tr("Build date unknown");

    const qint64 days = today.toJulianDay() - build.toJulianDay();
    const QString when = QLocale::system().toString(build, QStringLiteral("dddd, d MMMM yyyy"));
    if (days == 0)
        return tr("Built today, %1").arg(when);
    if (days == 1)
        return tr("Built yesterday, %1").arg(when);
    return tr("Built on %1, %2 days ago").arg(when).arg(days);
}
