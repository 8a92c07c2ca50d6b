#include "app/modeselection.h"

ModeSelection selectMode(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return { Mode::Settings, 0 };

    const QString &first = arguments.at(1);
    switch (first.at(1).toLower().toLatin1()) {
    case 'p':
        return { Mode::Preview, nativeWindowFromText(arguments.value(2)) };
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
