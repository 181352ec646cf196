# The tools around the compiler: the linker, the compiler cache and the link dependencies.

# mold, where installed, links the large core library and the several hundred test programs in a fraction of
# the time of the default linker. KX_LINKER chooses another (bfd, gold, lld), or "default" for the compiler's own.
find_program(KX_MOLD_PROGRAM mold)
if(KX_MOLD_PROGRAM)
    set(_kx_linker_default mold)
else()
    set(_kx_linker_default default)
endif()
set(KX_LINKER "${_kx_linker_default}" CACHE STRING "Linker passed to the compiler with -fuse-ld= (default: the compiler's own)")
if(NOT KX_LINKER STREQUAL "default" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_link_options("-fuse-ld=${KX_LINKER}")
endif()

# A program does not relink when a shared library it links changes: its link line names the library, not its
# contents. Touching one source of app/ then relinks the core library and the executable, not every test.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# ccache, where installed. Paths inside the source tree are hashed relative to it, and the debug information
# and __FILE__ name the tree as ".", so that a second checkout of the same sources can find the first one's
# objects. (The unity batches include their sources by absolute path, but ccache hashes the preprocessed text
# with the paths made relative, so they are found too.)
# The test programs' launcher (KX_TEST_COMPILER_LAUNCHER) also caches their precompiled headers: ccache asks for
# the sloppiness below for them, which would let the program's About box keep an old build time.
find_program(CCACHE_PROGRAM ccache)
set(KX_TEST_COMPILER_LAUNCHER "")
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(_kx_launcher env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1)
    set(CMAKE_C_COMPILER_LAUNCHER ${_kx_launcher} "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_kx_launcher} "${CCACHE_PROGRAM}")
    set(KX_TEST_COMPILER_LAUNCHER ${_kx_launcher} CCACHE_SLOPPINESS=pch_defines,time_macros "${CCACHE_PROGRAM}")
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
endif()
