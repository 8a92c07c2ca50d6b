# The Windows side of the Sealume executable: a GUI-subsystem program (no
# console; Qt's start-up library supplies WinMain) whose only resources are
# the icon and the version record of sealume.rc, so no linker manifest either.
# Included under if(WIN32) once the Sealume target exists.
enable_language(RC)
target_sources(Sealume PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sealume.rc)
# The version record's values come from project() and the target's file name.
get_target_property(sealume_output_name Sealume OUTPUT_NAME)
get_target_property(sealume_suffix Sealume SUFFIX)
set(sealume_file_name ${sealume_output_name}${sealume_suffix})
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_CURRENT_BINARY_DIR}/sealume_version.h @ONLY)
target_include_directories(Sealume PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
set_target_properties(Sealume PROPERTIES WIN32_EXECUTABLE ON)
if(MSVC)
    target_link_options(Sealume PRIVATE /MANIFEST:NO)
endif()

# Against a static Qt the program is one self-contained file: Qt's CMake
# package files link the platform plugin and the style into every target
# that uses QtGui and QtWidgets and import them there; only the executable
# needs them. mingw's runtime (libstdc++, libgcc, winpthread) goes in as
# well, leaving only Windows' own DLLs to import.
if(TARGET Qt5::Core)
    get_target_property(sealume_qt_type Qt5::Core TYPE)
    if(sealume_qt_type STREQUAL "STATIC_LIBRARY")
        set_target_properties(sealume PROPERTIES QT_NO_PLUGINS "Qt5::QWindowsIntegrationPlugin;Qt5::QWindowsVistaStylePlugin")
        target_link_libraries(Sealume PRIVATE Qt5::QWindowsIntegrationPlugin Qt5::QWindowsVistaStylePlugin)
        if(MINGW)
            target_link_options(Sealume PRIVATE -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
        endif()
    endif()
endif()
