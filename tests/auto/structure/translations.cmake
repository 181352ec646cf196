# Fails when a .ts file of translations/ lacks a text the code has now: each is updated again by lupdate
# into a copy, from the same sources, and must come out with no source text it did not already hold.
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
if(NOT SOURCE_DIR OR NOT LUPDATE OR NOT WORK_DIR)
    message(FATAL_ERROR "translations.cmake: SOURCE_DIR, LUPDATE and WORK_DIR are required")
endif()
# Each translation file and the folders its texts come from.
set(sets
    "language_en.ts=app,common"
    "drv_en.ts=viewer"
    "gateway_en.ts=bridgepanel"
    "iec61850_en.ts=sclpanel"
    "modbusconf_en.ts=regmappanel"
    "logic_editor_en.ts=gatecanvas,gatecanvas41x"
    "logic_editor_41x_en.ts=gatecanvas41x")
# The source lines of a .ts file as a list; the characters that would split or group list items are masked.
function(sources_of path out)
    file(READ "${path}" text)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<lbracket>" text "${text}")
    string(REPLACE "]" "<rbracket>" text "${text}")
    string(REPLACE "\\" "<backslash>" text "${text}")
    string(REGEX MATCHALL "<source>[^\n]*" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(stale)
foreach(entry IN LISTS sets)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 ts)
    list(GET parts 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    set(roots)
    foreach(folder IN LISTS folders)
        list(APPEND roots "${SOURCE_DIR}/${folder}")
    endforeach()
    file(COPY "${SOURCE_DIR}/translations/${ts}" DESTINATION "${WORK_DIR}")
    sources_of("${SOURCE_DIR}/translations/${ts}" before)
    execute_process(COMMAND "${LUPDATE}" -silent -locations none ${roots} -ts "${WORK_DIR}/${ts}"
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${ts}")
    endif()
    sources_of("${WORK_DIR}/${ts}" after)
    list(REMOVE_DUPLICATES before)
    list(REMOVE_DUPLICATES after)
    list(REMOVE_ITEM after ${before})
    list(LENGTH after missing)
    if(missing GREATER 0)
        list(APPEND stale "${ts} (${missing} texts)")
    endif()
endforeach()
if(stale)
    string(REPLACE ";" "\n  " text "${stale}")
    message(FATAL_ERROR "translation files lack texts of the code; run lupdate (see ARCHITECTURE.md):\n  ${text}")
endif()
message(STATUS "every translation file holds the code's texts")
