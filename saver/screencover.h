#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>

class QScreen;
class QtMain;

// Full-screen mode's windows: from start to end exactly one QtMain lies on
// each monitor, and none anywhere else. A monitor that comes gets a window of
// its own, one that goes takes its window with it, and a window follows its
// monitor's geometry. The last monitor going away does not end the saver:
// a monitor that sleeps or a lid that closes is no user's input, and the
// desktop must not show when a monitor returns.
class ScreenCover : public QObject
{
    Q_OBJECT

public:
    // Covers every screen there is now, in the order the screens are listed.
    explicit ScreenCover(QObject *parent);

private:
    struct Cover {
        QScreen *screen;
        QSharedPointer<QtMain> window;
    };

    void cover(QScreen *screen);
    void uncover(QScreen *screen);
    static void fit(QtMain &window, QScreen *screen);

    QList<Cover> windows;
};
