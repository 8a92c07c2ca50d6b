#pragma once

#include <QtGlobal>

// Lets days pass in an instant for the thread that calls forward(), the GUI
// thread: from then on every reading it takes of the monotonic clock, the
// clock of QElapsedTimer, of Qt's timers and of QTest's waits, is later by
// the given amount. A view constructed before the jump has run that much
// longer when it next paints. The clock never goes back, so jumps add up.
// Other threads keep the true time: QTest's watchdog, which would end a test
// function that seems to have run for days, and Mesa's workers.
// Linking clockjump.cpp into a test puts its clock_gettime before the C
// library's for every library of the process. QTest's totals then count
// the days too.
namespace ClockJump {

void forward(qint64 milliseconds);

} // namespace ClockJump
