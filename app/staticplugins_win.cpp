// A static Qt carries its plugins inside the executable; these lines make
// the Windows platform plugin and the native widget style known to it.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
