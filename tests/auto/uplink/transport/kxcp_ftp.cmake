# Device protocol client against the simulated relay; FTP client against python3-pyftpdlib.
kx_add_gtest(tst_uplink_kxcp MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kxcp.cpp
    LIBRARIES uplink_static kxsimrelay PkgConfig::LUA)
kx_add_gtest(tst_uplink_ftp MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ftp.cpp
    LIBRARIES uplink_static PkgConfig::LUA)

# Hostile replies to both clients, through local socket pairs.
if(KX_FUZZ_ENABLED)
    add_executable(fuzz_uplink_kxcp_ftp ${CMAKE_CURRENT_LIST_DIR}/fuzz_kxcp_ftp.cpp)
    target_compile_options(fuzz_uplink_kxcp_ftp PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_uplink_kxcp_ftp PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_uplink_kxcp_ftp PRIVATE uplink_static)
endif()
