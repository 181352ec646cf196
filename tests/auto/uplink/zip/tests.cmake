kx_add_gtest(tst_uplink_zip MODULE uplink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_zip.cpp
    LIBRARIES uplink_static ZLIB::ZLIB BZip2::BZip2)

# The zip sources are compiled into the target itself, so that the fuzzer sees their coverage.
if(KX_FUZZ_ENABLED)
    add_executable(fuzz_uplink_zip ${CMAKE_CURRENT_LIST_DIR}/../fuzz/fuzz_zip.cpp
        ${PROJECT_SOURCE_DIR}/uplink/zip/kxzip.c ${PROJECT_SOURCE_DIR}/uplink/zip/zipwrap.c)
    set_target_properties(fuzz_uplink_zip PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_compile_definitions(fuzz_uplink_zip PRIVATE _DEFAULT_SOURCE _GNU_SOURCE)
    target_compile_options(fuzz_uplink_zip PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_uplink_zip PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_uplink_zip PRIVATE uplink_static ZLIB::ZLIB BZip2::BZip2)
endif()
