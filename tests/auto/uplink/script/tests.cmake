# Tests of the script host and of the bindings, each listed in its own file.
foreach(_group host bindings)
    if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${_group}.cmake")
        include("${CMAKE_CURRENT_LIST_DIR}/${_group}.cmake")
    endif()
endforeach()
