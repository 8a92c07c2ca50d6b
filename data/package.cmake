# The Debian package: `cpack -G DEB` (or the `package` target) in a build
# directory makes sealume_<version>_amd64.deb from the install rules, laid out
# under /usr. Its Depends come from dpkg-shlibdeps (package dpkg-dev) run on
# the programs, so they name the libraries those really link, and name the Qt
# plugins it loads.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sealume)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library names: on Wayland the program runs through Qt's Wayland
# platform plugin, and its full-screen windows through the layer-shell one
# where the build makes layer surfaces.
if(SEALUME_QT EQUAL 6)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qtwayland5")
endif()
if(SEALUME_LAYER_SURFACES)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", layer-shell-qt")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SEALUME_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "${SEALUME_ABOUT}

")
string(APPEND CPACK_PACKAGE_DESCRIPTION [[
Sealume.scr runs full screen on every monitor (/s), in another program's
preview window (/p), or as a small settings dialog with a live view. A
launcher for the dialog, the icon, a manual page, a theme for MATE's
screensaver and an example entry for XScreenSaver's list of hacks are
included, and two programs that run the saver whenever the desktop is idle,
before the desktop's own blank or lock, and end it at the lock:
sealume-gnome-idle, which GNOME starts with the session, and
sealume-plasma-idle, for a login script of KDE Plasma's.]])
include(CPack)
