#include "app/displaywatch.h"

#include <QThread>

// Windows keeps no connection to a display server that could break.
DisplayWatch::DisplayWatch() = default;

DisplayWatch::~DisplayWatch() = default;
