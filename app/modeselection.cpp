#include "app/modeselection.h"

ModeSelection selectMode(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return { Mode::Settings, QString() };

    switch (arguments.at(1).at(1).toLower().toLatin1()) {
    case 'p':
        return { Mode::Preview, arguments.value(2) };
    case 's':
        return { Mode::FullScreen, QString() };
    default:
        return { Mode::Settings, QString() };
    }
}
