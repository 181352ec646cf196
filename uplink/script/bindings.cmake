# Script bindings of the key infrastructure and of boxes.
list(APPEND UPLINK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lpki.c
    ${CMAKE_CURRENT_LIST_DIR}/lkxbox.c
)
list(APPEND UPLINK_LINK_LIBS PkgConfig::LUA)
list(APPEND UPLINK_SCRIPT_MODULES pki kxbox embf)
