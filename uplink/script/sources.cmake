# The script host (with the log module and kxcrypt) and the box and key bindings list their
# sources apart.
foreach(_group host bindings)
    if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${_group}.cmake")
        include("${CMAKE_CURRENT_LIST_DIR}/${_group}.cmake")
    endif()
endforeach()
