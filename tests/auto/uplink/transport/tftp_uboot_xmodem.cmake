# TFTP server, U-Boot console and XMODEM sender: against Debian's tftp client, a console peer in
# the test, and lrzsz's rx over a socat pseudo-terminal pair.
find_package(Threads REQUIRED)
foreach(_t tftp uboot xmodem)
    if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/tst_${_t}.cpp")
        kx_add_gtest(tst_uplink_${_t} MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_${_t}.cpp
            LIBRARIES uplink_static PkgConfig::LUA Threads::Threads TIMEOUT 120)
    endif()
endforeach()
