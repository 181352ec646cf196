# The transports come in two groups, each listing its sources in its own file.
foreach(_group kxcp_ftp tftp_uboot_xmodem)
    if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${_group}.cmake")
        include("${CMAKE_CURRENT_LIST_DIR}/${_group}.cmake")
    endif()
endforeach()
