# Joins files into one, in order, with continued lines joined:
# cmake -DOUTPUT=FILE "-DINPUTS=FIRST;SECOND;..." -P join.cmake
set(text "")
foreach(input IN LISTS INPUTS)
    file(READ "${input}" part)
    string(APPEND text "${part}")
endforeach()
# Lines continued with a backslash (the stage's long macros) are joined:
# GLSL takes continued lines only from version 1.30 on, and drivers may hold
# a stage without a version (1.10) to that.
string(REPLACE "\\\n" "" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
