# The key and box bindings, one small script per behaviour, run through the script host.
kx_add_gtest(tst_uplink_bindings MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bindings.cpp
    LIBRARIES uplink_static PkgConfig::LUA)
target_compile_definitions(tst_uplink_bindings PRIVATE
    KX_BIND_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/scripts")
