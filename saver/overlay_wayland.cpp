#include "saver/overlay.h"

#include <LayerShellQt/Window>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void prepareOverlay()
{
    // Qt's Wayland platform takes the shell integration for every window of
    // the process from here; xdg-shell serves where the layer-shell plugin
    // is missing.
    if (qEnvironmentVariableIsEmpty("QT_WAYLAND_SHELL_INTEGRATION"))
        qputenv("QT_WAYLAND_SHELL_INTEGRATION", "layer-shell;xdg-shell");
}

void placeOnOverlay(QWidget &window, QScreen *screen)
{
    // The X11 platform of the same executable, and Wayland without layer
    // surfaces, have no such layer; the settings below are read only by the
    // layer-shell integration, when it makes the surface on the first show.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    window.createWinId();
    using Layer = LayerShellQt::Window;
    Layer *layer = Layer::get(window.windowHandle());
    layer->setLayer(Layer::LayerOverlay);
    // Anchored to every edge with no size of its own, the surface takes the
    // output's size, now and after every mode change.
    layer->setAnchors(Layer::Anchors(Layer::AnchorTop | Layer::AnchorBottom | Layer::AnchorLeft | Layer::AnchorRight));
    // Over panels too, rather than beside them.
    layer->setExclusiveZone(-1);
    layer->setKeyboardInteractivity(Layer::KeyboardInteractivityExclusive);
#if QT_VERSION_MAJOR >= 6
    // layer-shell-qt 6 puts the surface on the window's screen.
    window.windowHandle()->setScreen(screen);
#else
    layer->setDesiredOutput(screen);
#endif
    layer->setScope(QStringLiteral("sealume"));
}
