#include "app/modeselection.h"

#include <QRegularExpression>

// The window XScreenSaver and MATE's screensaver name in XSCREENSAVER_WINDOW:
// 0x and hexadecimal digits, or a decimal number; 0 for anything else.
static NativeWindow windowFromSaverWindow(const QString &saverWindow)
{
    if (!saverWindow.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return nativeWindowFromText(saverWindow);
    const QString digits = saverWindow.mid(2);
    // Hexadecimal digits only, as a decimal handle takes decimal ones only.
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9A-Fa-f]+$"));
    if (!hexadecimal.match(digits).hasMatch())
        return 0;
    const qulonglong value = digits.toULongLong(nullptr, 16);
    return value <= largestNativeWindow ? NativeWindow(value) : 0;
}

ModeSelection selectMode(const QStringList &arguments, const QString &saverWindow)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return { Mode::Settings, 0 };

    const QString &first = arguments.at(1);
    switch (first.at(1).toLower().toLatin1()) {
    case 'p':
        if (arguments.size() > 2)
            return { Mode::Preview, nativeWindowFromText(arguments.at(2)) };
        return { Mode::Preview, windowFromSaverWindow(saverWindow) };
    case 's':
        return { Mode::FullScreen, 0 };
    case 'c':
        // The window comes after a colon, in the same argument.
        if (first.size() > 2 && first.at(2) == QLatin1Char(':'))
            return { Mode::Settings, nativeWindowFromText(first.mid(3)) };
        return { Mode::Settings, 0 };
    default:
        return { Mode::Settings, 0 };
    }
}
