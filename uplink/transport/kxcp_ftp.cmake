# The device protocol client and the FTP client with their script modules.
list(APPEND UPLINK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kxcp.c
    ${CMAKE_CURRENT_LIST_DIR}/kxcp_module.c
    ${CMAKE_CURRENT_LIST_DIR}/kxftp.c
    ${CMAKE_CURRENT_LIST_DIR}/kxftp_module.c)
list(APPEND UPLINK_LINK_LIBS PkgConfig::LUA)
list(APPEND UPLINK_SCRIPT_MODULES kxcp ftp)
