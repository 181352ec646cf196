# Device protocol client against the simulated relay; FTP client against python3-pyftpdlib.
kx_add_gtest(tst_uplink_kxcp MODULE uplink NO_PCH SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kxcp.cpp
    LIBRARIES uplink_static kxsimrelay PkgConfig::LUA)
kx_add_gtest(tst_uplink_ftp MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ftp.cpp
    LIBRARIES uplink_static PkgConfig::LUA)

# Hostile replies to both clients, through local socket pairs.
kx_add_fuzzer(fuzz_uplink_kxcp_ftp SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_kxcp_ftp.cpp LIBRARIES uplink_static
    SEEDS fuzz/uplink/kxcp_ftp)
