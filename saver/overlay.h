#pragma once

class QScreen;
class QWidget;

// Where the window system has a layer above every window (Wayland
// compositors with layer surfaces), makes window, a full-screen window that
// has not been shown yet, a surface of that layer over the whole of screen:
// above panels, and above other programs' full-screen windows without taking
// their full screen away. Elsewhere it changes nothing, and full screen
// does as much.
void placeOnOverlay(QWidget &window, QScreen *screen);

// Asks the window system for that layer for every full-screen window to
// come, on a Wayland compositor that offers layer surfaces; before the
// application object is made.
void prepareOverlay();
