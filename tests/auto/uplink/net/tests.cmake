# Socket layer, net buffers and their script modules; serial ports over pseudo-terminals.
kx_add_gtest(tst_uplink_net MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_net.cpp
    LIBRARIES uplink_static PkgConfig::LUA)
kx_add_gtest(tst_uplink_serial MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_serial.cpp
    LIBRARIES uplink_static PkgConfig::LUA)
