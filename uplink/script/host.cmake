# The script host, its command-line runner, the log module and kxcrypt.
list(APPEND UPLINK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kxlua.c
    ${CMAKE_CURRENT_LIST_DIR}/kxhost.c
    ${CMAKE_CURRENT_LIST_DIR}/kxrunner.c
    ${CMAKE_CURRENT_LIST_DIR}/kxlog.c
    ${CMAKE_CURRENT_LIST_DIR}/kxcrypt_mod.c)
list(APPEND UPLINK_LINK_LIBS PkgConfig::LUA)
list(APPEND UPLINK_SCRIPT_MODULES kxcrypt log)
