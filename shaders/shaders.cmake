# The shader collection. The fragment stage the program compiles is made in
# the build tree: the hand-written shaders/fragment.glsl between the octave
# constants and the octave tables that sealume-wavetable writes, listed with
# the vertex stage in a collection of the same name, so it is still
# :/fragment.glsl in the resource "shaders".
if(CMAKE_CROSSCOMPILING)
    # A cross build cannot run the generator it would build.
    set(SEALUME_HOST_WAVETABLE "" CACHE FILEPATH "sealume-wavetable built for the build machine (cross builds)")
    if(NOT SEALUME_HOST_WAVETABLE)
        message(FATAL_ERROR "A cross build needs SEALUME_HOST_WAVETABLE, a sealume-wavetable built for this machine (windows/build.sh builds one)")
    endif()
    set(SEALUME_WAVETABLE ${SEALUME_HOST_WAVETABLE})
else()
    add_executable(sealume-wavetable tools/wavetable.cpp)
    target_include_directories(sealume-wavetable PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(sealume-wavetable PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
    set(SEALUME_WAVETABLE sealume-wavetable)
endif()

set(SEALUME_STAGE_DIR ${PROJECT_BINARY_DIR}/shaders)
set(SEALUME_FRAGMENT ${SEALUME_STAGE_DIR}/fragment.glsl)
add_custom_command(
    OUTPUT ${SEALUME_STAGE_DIR}/octaveconstants.glsl
    COMMAND ${SEALUME_WAVETABLE} --constants ${SEALUME_STAGE_DIR}/octaveconstants.glsl
    DEPENDS ${SEALUME_WAVETABLE}
    COMMENT "Writing the octave constants"
    VERBATIM)
add_custom_command(
    OUTPUT ${SEALUME_STAGE_DIR}/octaves.glsl
    COMMAND ${SEALUME_WAVETABLE} ${SEALUME_STAGE_DIR}/octaves.glsl
    DEPENDS ${SEALUME_WAVETABLE}
    COMMENT "Writing the octave tables"
    VERBATIM)
add_custom_command(
    OUTPUT ${SEALUME_FRAGMENT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${SEALUME_FRAGMENT}
        "-DINPUTS=${SEALUME_STAGE_DIR}/octaveconstants.glsl;${PROJECT_SOURCE_DIR}/shaders/fragment.glsl;${SEALUME_STAGE_DIR}/octaves.glsl"
        -P ${PROJECT_SOURCE_DIR}/shaders/join.cmake
    DEPENDS ${SEALUME_STAGE_DIR}/octaveconstants.glsl shaders/fragment.glsl ${SEALUME_STAGE_DIR}/octaves.glsl
        shaders/join.cmake
    COMMENT "Joining the fragment stage and its octave tables"
    VERBATIM)
configure_file(shaders/shaders.qrc.in ${SEALUME_STAGE_DIR}/shaders.qrc @ONLY)
