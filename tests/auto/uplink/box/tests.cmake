# The box container: round trips, tampering, the policy decision, member contents.
kx_add_gtest(tst_uplink_box MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_box.cpp
    LIBRARIES uplink_static)

if(KX_FUZZ_ENABLED)
    add_executable(fuzz_uplink_box ${CMAKE_CURRENT_LIST_DIR}/../fuzz/fuzz_box.cpp)
    target_compile_options(fuzz_uplink_box PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_uplink_box PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_uplink_box PRIVATE uplink_static)
endif()
