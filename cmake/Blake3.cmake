# BLAKE3 from the C sources that Debian ships in librust-blake3-dev
# (/usr/share/cargo/registry/blake3-<version>/c). The newest version found is used;
# BLAKE3_SOURCE_DIR overrides the search. Provides the static library target BLAKE3::blake3.

if(NOT BLAKE3_SOURCE_DIR)
    file(GLOB _kx_blake3_dirs LIST_DIRECTORIES true "/usr/share/cargo/registry/blake3-*/c")
    set(_kx_best "")
    set(_kx_best_version "0")
    foreach(_dir IN LISTS _kx_blake3_dirs)
        if(EXISTS "${_dir}/blake3.h" AND _dir MATCHES "blake3-([0-9]+\\.[0-9]+\\.[0-9]+)")
            if(CMAKE_MATCH_1 VERSION_GREATER _kx_best_version)
                set(_kx_best_version "${CMAKE_MATCH_1}")
                set(_kx_best "${_dir}")
            endif()
        endif()
    endforeach()
    set(BLAKE3_SOURCE_DIR "${_kx_best}" CACHE PATH "Folder holding the BLAKE3 C sources")
endif()
if(NOT BLAKE3_SOURCE_DIR OR NOT EXISTS "${BLAKE3_SOURCE_DIR}/blake3.h")
    message(FATAL_ERROR "BLAKE3 C sources not found; install Debian's librust-blake3-dev or set BLAKE3_SOURCE_DIR")
endif()
message(STATUS "BLAKE3 sources: ${BLAKE3_SOURCE_DIR}")

add_library(blake3 STATIC
    "${BLAKE3_SOURCE_DIR}/blake3.c"
    "${BLAKE3_SOURCE_DIR}/blake3_dispatch.c"
    "${BLAKE3_SOURCE_DIR}/blake3_portable.c")
target_include_directories(blake3 SYSTEM PUBLIC "${BLAKE3_SOURCE_DIR}")

if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
    # The unix assembly variants; blake3_dispatch.c picks one by CPUID at run time.
    enable_language(ASM)
    target_sources(blake3 PRIVATE
        "${BLAKE3_SOURCE_DIR}/blake3_sse2_x86-64_unix.S"
        "${BLAKE3_SOURCE_DIR}/blake3_sse41_x86-64_unix.S"
        "${BLAKE3_SOURCE_DIR}/blake3_avx2_x86-64_unix.S"
        "${BLAKE3_SOURCE_DIR}/blake3_avx512_x86-64_unix.S")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
    target_sources(blake3 PRIVATE "${BLAKE3_SOURCE_DIR}/blake3_neon.c")
    target_compile_definitions(blake3 PRIVATE BLAKE3_USE_NEON=1)
else()
    target_compile_definitions(blake3 PRIVATE BLAKE3_NO_SSE2 BLAKE3_NO_SSE41 BLAKE3_NO_AVX2 BLAKE3_NO_AVX512)
endif()
set_target_properties(blake3 PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden AUTOMOC OFF AUTOUIC OFF
    AUTORCC OFF)
add_library(BLAKE3::blake3 ALIAS blake3)
