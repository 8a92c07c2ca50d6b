#include "app/modeselection.h"

// The handle text of a window id written as XScreenSaver writes it (or in
// decimal); empty for anything else, which names no window.
static QString handleFromSaverWindow(const QString &saverWindow)
{
    const bool hexadecimal = saverWindow.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    const qulonglong value = hexadecimal ? saverWindow.mid(2).toULongLong(&ok, 16) : saverWindow.toULongLong(&ok, 10);
    return ok ? QString::number(value) : QString();
}

ModeSelection selectMode(const QStringList &arguments, const QString &saverWindow)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return { Mode::Settings, QString() };

    const QString &first = arguments.at(1);
    switch (first.at(1).toLower().toLatin1()) {
    case 'p':
        if (arguments.size() > 2)
            return { Mode::Preview, arguments.at(2) };
        return { Mode::Preview, handleFromSaverWindow(saverWindow) };
    case 's':
        return { Mode::FullScreen, QString() };
    case 'c':
        // The window comes after a colon, in the same argument.
        if (first.size() > 2 && first.at(2) == QLatin1Char(':'))
            return { Mode::Settings, first.mid(3) };
        return { Mode::Settings, QString() };
    default:
        return { Mode::Settings, QString() };
    }
}
