# Cross-compiles for 64-bit Windows with Debian's mingw-w64, in its POSIX
# thread model (winpthread), the model the cached Qt is built with.
# CMAKE_PREFIX_PATH names that Qt (windows/build.sh sets it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SEALUME_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SEALUME_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SEALUME_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SEALUME_MINGW}-windres)

# Libraries and headers come from the Qt prefix and mingw's own root only;
# programs (moc, rcc) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${SEALUME_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
