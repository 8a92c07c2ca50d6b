#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

// The program's name as the dialogs show it: the executable's base name.
// Qt on Windows drops the file's extension from the application name, Qt on
// Linux keeps it (Sealume.scr); either way the dialogs show Sealume.
inline QString programName()
{
    return QFileInfo(QCoreApplication::applicationName()).completeBaseName();
}
