# Socket and serial port layers with their script modules.
list(APPEND UPLINK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kxnet.c
    ${CMAKE_CURRENT_LIST_DIR}/netbuf.c
    ${CMAKE_CURRENT_LIST_DIR}/timer.c
    ${CMAKE_CURRENT_LIST_DIR}/kxserial.c
    ${CMAKE_CURRENT_LIST_DIR}/lnetbuf.c
    ${CMAKE_CURRENT_LIST_DIR}/lsocket.c
    ${CMAKE_CURRENT_LIST_DIR}/lserial.c)
list(APPEND UPLINK_LINK_LIBS PkgConfig::LUA)
list(APPEND UPLINK_SCRIPT_MODULES net_buf socket serial)
