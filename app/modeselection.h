#pragma once

#include <QString>
#include <QStringList>

enum class Mode { FullScreen, Preview, Settings };

// What the command line asks for: the mode, and in preview mode the host
// window's handle text (empty when the command line has none).
struct ModeSelection
{
    Mode mode;
    QString handleText;
};

// Only the second character of argument 1 counts (so /s, -S and /screen all
// mean full screen); anything unrecognised opens the settings.
ModeSelection selectMode(const QStringList &arguments);
