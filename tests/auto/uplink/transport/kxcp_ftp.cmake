# Device protocol client against the simulated relay; FTP client against python3-pyftpdlib.
kx_add_gtest(tst_uplink_kxcp MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kxcp.cpp
    LIBRARIES uplink_static kxsimrelay PkgConfig::LUA)
kx_add_gtest(tst_uplink_ftp MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ftp.cpp
    LIBRARIES uplink_static PkgConfig::LUA)
