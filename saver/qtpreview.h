#pragma once

#include "render/qtwater.h"
#include "saver/hostwindow.h"

#include <atomic>

// The preview window: a water view living inside the screensaver host's
// preview pane. It covers the pane once, ignores input and ends the program
// when the pane's window goes away.
class QtPreview : public QtWater
{
    Q_OBJECT

public:
    // host is the window of the host's preview pane; 0 names none.
    QtPreview(NativeWindow host, QWidget *parent);

    // How many times the last show paused to wait for the host: 0 when the
    // host was already there. Tests read it, also from another thread while
    // the show waits; nothing else needs it.
    int hostWaits() const { return hostWaitCount.load(); }

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Makes the view a child of the host, at the host's origin and covering
    // its client area (or at its own preferred size when that cannot be read).
    void moveIntoHost();
    // Shows the view inside a host that came after the view had been kept
    // off the screen, as if the host had been there from the start.
    void showInLateHost();

    NativeWindow hostWindow;
    int hostCheckTimer = 0;
    std::atomic<int> hostWaitCount { 0 };
};
