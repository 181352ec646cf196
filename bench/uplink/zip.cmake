# The zip layer next to 7-Zip writing and extracting the same 100 MiB of files.
kx_add_bench(bench_uplink_zip SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_zip.cpp LIBRARIES uplink_static)
