# TFTP server, U-Boot network console and XMODEM sender with their script modules.
list(APPEND UPLINK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kxtftp.c
    ${CMAKE_CURRENT_LIST_DIR}/ltftp.c
    ${CMAKE_CURRENT_LIST_DIR}/kxuboot.c
    ${CMAKE_CURRENT_LIST_DIR}/luboot.c
    ${CMAKE_CURRENT_LIST_DIR}/kxxmodem.c
    ${CMAKE_CURRENT_LIST_DIR}/lxmodem.c)
list(APPEND UPLINK_LINK_LIBS PkgConfig::LUA)
list(APPEND UPLINK_SCRIPT_MODULES tftp uboot xmodem)
