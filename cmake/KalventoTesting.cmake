# kx_add_qtest(<name> MODULE <module> SOURCES <files...> [LIBRARIES <targets...>] [LABELS <labels...>]
#              [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value...>])
#
# One QtTest program per test, registered with CTest under the module's label. Widgets run on the
# offscreen platform; KX_TEST_DATA points at tests/data so that fixtures are found from any folder.
function(kx_add_qtest name)
    cmake_parse_arguments(T "" "MODULE;TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT" ${ARGN})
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
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBRARIES})
    target_compile_definitions(${name} PRIVATE KX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KX_BINARY_DIR="${CMAKE_BINARY_DIR}")
    kx_set_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    # Each test program keeps its settings and data in a home of its own inside this build folder (QtTest's
    # test mode puts QSettings under $HOME/.qttest): two programs, or two checkouts' runs at once, never read
    # each other's QSettings.
    set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_MODULE};${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;${T_ENVIRONMENT}")
endfunction()

# kx_add_gtest(<name> MODULE <module> SOURCES <files...> [LIBRARIES <targets...>] [TIMEOUT <seconds>])
# GoogleTest programs, for the C library.
function(kx_add_gtest name)
    cmake_parse_arguments(T "" "MODULE;TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    find_package(GTest REQUIRED)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBRARIES})
    target_compile_definitions(${name} PRIVATE KX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KX_BINARY_DIR="${CMAKE_BINARY_DIR}")
    kx_set_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_MODULE};${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()

# kx_add_fuzzer(<name> SOURCES <files...> [LIBRARIES <targets...>] [SEEDS <files or folders...>] [DICT <file>])
# A libFuzzer target (only with -DKX_FUZZ=ON under clang). SEEDS name the fixtures from tests/data that start its
# corpus: tools/setup.sh fuzz copies them into build-fuzz/corpus/<name>/ before the run. DICT names a libFuzzer
# dictionary (relative to the calling CMakeLists.txt), which tools/setup.sh fuzz passes with -dict=.
function(kx_add_fuzzer name)
    if(NOT KX_FUZZ_ENABLED)
        return()
    endif()
    cmake_parse_arguments(F "" "DICT" "SOURCES;LIBRARIES;SEEDS" ${ARGN})
    # The sanitizers' defaults for fuzzing come with every target.
    add_executable(${name} ${F_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/fuzzoptions.cpp")
    set_target_properties(${name} PROPERTIES AUTOUIC OFF)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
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
