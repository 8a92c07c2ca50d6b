# Joins files into one, in order:
# cmake -DOUTPUT=FILE "-DINPUTS=FIRST;SECOND;..." -P join.cmake
set(text "")
foreach(input IN LISTS INPUTS)
    file(READ "${input}" part)
    string(APPEND text "${part}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
