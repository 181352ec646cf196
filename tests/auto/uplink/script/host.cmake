kx_add_gtest(tst_uplink_host MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host.cpp
    LIBRARIES uplink_static)
target_compile_definitions(tst_uplink_host PRIVATE KXLUA_PATH="$<TARGET_FILE:kxlua>")
add_dependencies(tst_uplink_host kxlua)
