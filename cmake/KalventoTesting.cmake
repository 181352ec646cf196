# The test programs' own code is compiled for a quick build: it is checked, not measured or shipped, so it gets
# light optimisation and line tables (enough for a backtrace) where the program's code gets -O2 and full debug
# information. KX_TEST_COMPILE_OPTIONS changes that for the optimised build types.
set(KX_TEST_COMPILE_OPTIONS "-O1;-g1" CACHE STRING "Compiler options of the test programs' own sources in optimised builds")
# The headers most tests include are precompiled once, with the tests' flags, and shared by every test whose
# definitions agree (tests/support/testpch.h); the others read them as usual.
option(KX_TEST_PCH "Precompile the headers the test programs share" ON)

# What every test program finds in its environment: the fixtures and the build folder (tests/support/testpaths.h).
set(KX_TEST_ENVIRONMENT "KX_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;KX_BINARY_DIR=${CMAKE_BINARY_DIR}")

# kx_test_compile_options(<target>): the flags, definitions and warnings of a test program (and of the targets
# that precompile the tests' headers, which must match them).
function(kx_test_compile_options target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release>:${KX_TEST_COMPILE_OPTIONS}>")
    endif()
    # The fixtures' and the build folder come from CTest's environment (KX_TEST_ENVIRONMENT), read through
    # tests/support/testpaths.h, so that the objects do not depend on where the checkout lies.
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
    kx_set_warnings(${target})
    if(KX_TEST_COMPILER_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${KX_TEST_COMPILER_LAUNCHER}")
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
        endif()
    endif()
endfunction()

# The test programs' moc runs without Qt's and the compiler's header folders (cmake/moc-tests.sh.in).
# KX_TEST_MOC_WRAPPER=OFF runs the plain moc.
option(KX_TEST_MOC_WRAPPER "Run moc for the tests without reading Qt's headers" ON)
set(KX_TEST_MOC "")
if(KX_TEST_MOC_WRAPPER AND TARGET Qt5::moc AND NOT CMAKE_HOST_WIN32)
    get_target_property(KX_REAL_MOC Qt5::moc IMPORTED_LOCATION)
    get_target_property(_kx_qt_includes Qt5::Core INTERFACE_INCLUDE_DIRECTORIES)
    list(GET _kx_qt_includes 0 KX_QT_HEADERS)
    string(REGEX REPLACE "/+$" "" KX_QT_HEADERS "${KX_QT_HEADERS}")
    string(REPLACE ";" ":" KX_SYSTEM_HEADERS "${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
    if(KX_REAL_MOC AND IS_DIRECTORY "${KX_QT_HEADERS}")
        set(KX_TEST_MOC "${CMAKE_BINARY_DIR}/tools/moc-tests.sh")
        configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-tests.sh.in" "${KX_TEST_MOC}" @ONLY
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endif()

# kx_test_moc(<target>): the test program's moc is the one above.
function(kx_test_moc target)
    if(KX_TEST_MOC)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${KX_TEST_MOC}")
    endif()
endfunction()

# kx_test_pch(<target> <holder>): the target reads the precompiled headers of <holder>, except in the source that
# gathers its moc output, which needs none of them and would only spend the time to load them.
function(kx_test_pch target holder)
    if(TARGET ${holder})
        target_precompile_headers(${target} REUSE_FROM ${holder})
        # Where the shared headers are, should the compiler have to read them.
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# kx_add_qtest(<name> MODULE <module> SOURCES <files...> [LIBRARIES <targets...>] [LABELS <labels...>]
#              [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value...>] [NO_PCH])
#
# One QtTest program per test, registered with CTest under the module's label. Widgets run on the
# offscreen platform; KX_TEST_DATA points at tests/data so that fixtures are found from any folder.
function(kx_add_qtest name)
    cmake_parse_arguments(T "NO_PCH" "MODULE;TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT T_MODULE)
        message(FATAL_ERROR "kx_add_qtest(${name}): MODULE is required")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    # Sanitized code runs several times slower: the limits grow with it.
    if(KX_SANITIZE)
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
    endif()
    add_executable(${name} ${T_SOURCES})
    # Tests include the forms of the code they check; they have none of their own.
    set_target_properties(${name} PROPERTIES AUTOUIC OFF)
    kx_core_libraries(T_LIBRARIES ${T_LIBRARIES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBRARIES})
    kx_test_compile_options(${name})
    # The programs that link the core share its Qt modules' precompiled headers; the panels', editors' and
    # viewer's tests share those of QtTest and QtWidgets. NO_PCH marks a program whose Qt modules match neither
    # (the compiler would read the headers anyway, and warn).
    if(NOT T_NO_PCH AND ("kalventocore" IN_LIST T_LIBRARIES OR "kxsimrelay" IN_LIST T_LIBRARIES))
        kx_test_pch(${name} kxtestpch)
    elseif(NOT T_NO_PCH)
        kx_test_pch(${name} kxtestpchwidgets)
    endif()
    kx_test_moc(${name})
    add_test(NAME ${name} COMMAND ${name})
    kx_test_private_folders(${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_MODULE};${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;KX_TEST_HOME=${CMAKE_BINARY_DIR}/test-home/${name};${KX_TEST_ENVIRONMENT};${T_ENVIRONMENT}")
endfunction()

# kx_test_private_folders(<target>): the program makes folders of its own for its home, settings, data, cache
# and runtime before main() (tests/support/testfolders.cpp), below the KX_TEST_HOME that CTest gives it, so
# that neither two test programs nor two copies of one, run at once, read each other's QSettings or files.
function(kx_test_private_folders target)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:kxtestfolders>)
endfunction()

# kx_add_gtest(<name> MODULE <module> SOURCES <files...> [LIBRARIES <targets...>] [TIMEOUT <seconds>] [NO_PCH])
# GoogleTest programs, for the C library.
function(kx_add_gtest name)
    cmake_parse_arguments(T "NO_PCH" "MODULE;TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    find_package(GTest REQUIRED)
    add_executable(${name} ${T_SOURCES})
    kx_core_libraries(T_LIBRARIES ${T_LIBRARIES})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBRARIES})
    kx_test_compile_options(${name})
    # NO_PCH: a program whose flags differ from GoogleTest's precompiled header (one that links Qt).
    if(NOT T_NO_PCH)
        kx_test_pch(${name} kxgtestpch)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    kx_test_private_folders(${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_MODULE};${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "KX_TEST_HOME=${CMAKE_BINARY_DIR}/test-home/${name};${KX_TEST_ENVIRONMENT};${T_ENVIRONMENT}")
endfunction()

# kx_add_fuzzer(<name> SOURCES <files...> [LIBRARIES <targets...>] [SEEDS <files or folders...>] [DICT <file>]
#               [MAX_LEN <bytes>])
# A libFuzzer target (only with -DKX_FUZZ=ON under clang). SEEDS name the fixtures from tests/data that start its
# corpus: tools/setup.sh fuzz copies them into build-fuzz/corpus/<name>/ before the run. DICT names a libFuzzer
# dictionary (relative to the calling CMakeLists.txt), which tools/setup.sh fuzz passes with -dict=. MAX_LEN is
# the largest input libFuzzer builds (-max_len; default 256 KiB): left to itself it stays near the largest seed,
# and the inputs that hurt a reader of text or XML (long lines, deep nesting, many rows) are larger than that.
function(kx_add_fuzzer name)
    if(NOT KX_FUZZ_ENABLED)
        return()
    endif()
    cmake_parse_arguments(F "" "DICT;MAX_LEN" "SOURCES;LIBRARIES;SEEDS" ${ARGN})
    if(NOT F_MAX_LEN)
        set(F_MAX_LEN 262144)
    endif()
    file(WRITE "${CMAKE_BINARY_DIR}/fuzz/${name}.options" "-max_len=${F_MAX_LEN}\n")
    # The sanitizers' defaults for fuzzing come with every target.
    add_executable(${name} ${F_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/fuzzoptions.cpp")
    set_target_properties(${name} PROPERTIES AUTOUIC OFF)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    kx_core_libraries(F_LIBRARIES ${F_LIBRARIES})
    target_link_libraries(${name} PRIVATE ${F_LIBRARIES})
    # The helpers fuzz targets share (an input file, a closer of modal dialogs) live with the tests' support.
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
    target_compile_definitions(${name} PRIVATE KX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    kx_set_warnings(${name})
    set(seeds)
    foreach(seed IN LISTS F_SEEDS)
        if(NOT IS_ABSOLUTE "${seed}")
            set(seed "${PROJECT_SOURCE_DIR}/tests/data/${seed}")
        endif()
        list(APPEND seeds "${seed}")
    endforeach()
    string(REPLACE ";" "\n" seeds "${seeds}")
    file(WRITE "${CMAKE_BINARY_DIR}/fuzz/${name}.seeds" "${seeds}\n")
    set(dict "${CMAKE_BINARY_DIR}/fuzz/${name}.dict")
    if(F_DICT)
        get_filename_component(source "${F_DICT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        configure_file("${source}" "${dict}" COPYONLY)
    else()
        file(REMOVE "${dict}")
    endif()
endfunction()
