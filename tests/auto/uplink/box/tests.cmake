# The box container: round trips, tampering, the policy decision, member contents.
kx_add_gtest(tst_uplink_box MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_box.cpp
    LIBRARIES uplink_static)

kx_add_fuzzer(fuzz_uplink_box SOURCES ${CMAKE_CURRENT_LIST_DIR}/../fuzz/fuzz_box.cpp LIBRARIES uplink_static
    SEEDS fuzz/uplink/box)
