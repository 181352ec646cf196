# TFTP server, U-Boot console and XMODEM sender: against Debian's tftp client, a console peer in
# the test, and lrzsz's rx over a socat pseudo-terminal pair.
find_package(Threads REQUIRED)
foreach(_t tftp uboot xmodem)
    if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/tst_${_t}.cpp")
        kx_add_gtest(tst_uplink_${_t} MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_${_t}.cpp
            LIBRARIES uplink_static PkgConfig::LUA Threads::Threads TIMEOUT 120)
    endif()
endforeach()

# Hostile requests and transfer packets for the TFTP server; its source is compiled into the
# target so that the fuzzer sees its coverage.
kx_add_fuzzer(fuzz_uplink_tftp SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tftp.cpp
    ${PROJECT_SOURCE_DIR}/uplink/transport/kxtftp.c LIBRARIES uplink_static SEEDS fuzz/uplink/tftp)
if(TARGET fuzz_uplink_tftp)
    set_target_properties(fuzz_uplink_tftp PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_compile_definitions(fuzz_uplink_tftp PRIVATE _DEFAULT_SOURCE _GNU_SOURCE)
endif()
