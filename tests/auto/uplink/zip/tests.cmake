kx_add_gtest(tst_uplink_zip MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_zip.cpp
    LIBRARIES uplink_static ZLIB::ZLIB BZip2::BZip2)

# The zip sources are compiled into the target itself, so that the fuzzer sees their coverage.
kx_add_fuzzer(fuzz_uplink_zip SOURCES ${CMAKE_CURRENT_LIST_DIR}/../fuzz/fuzz_zip.cpp
    ${PROJECT_SOURCE_DIR}/uplink/zip/kxzip.c ${PROJECT_SOURCE_DIR}/uplink/zip/zipwrap.c
    LIBRARIES uplink_static ZLIB::ZLIB BZip2::BZip2 SEEDS fuzz/uplink/zip)
if(TARGET fuzz_uplink_zip)
    set_target_properties(fuzz_uplink_zip PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_compile_definitions(fuzz_uplink_zip PRIVATE _DEFAULT_SOURCE _GNU_SOURCE)
endif()
