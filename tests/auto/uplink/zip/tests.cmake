kx_add_gtest(tst_uplink_zip MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_zip.cpp
    LIBRARIES uplink_static ZLIB::ZLIB BZip2::BZip2)
