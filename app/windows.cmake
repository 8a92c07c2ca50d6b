# The Windows side of the Sealume executable: a GUI-subsystem program (no
# console; Qt's start-up library supplies WinMain) whose only resources are
# the icon and the version record of sealume.rc, so no linker manifest either.
# Included under if(WIN32) once the Sealume target exists.
enable_language(RC)
target_sources(Sealume PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sealume.rc)
set_target_properties(Sealume PROPERTIES WIN32_EXECUTABLE ON)
if(MSVC)
    target_link_options(Sealume PRIVATE /MANIFEST:NO)
endif()
