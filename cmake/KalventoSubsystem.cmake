# kx_app_subsystem(<name> SOURCES <files...> [USES <subsystems...>] [LIBRARIES <targets...>]
#                  [INCLUDE_AS <path>])
#
# One static library `kx_<name>` per subsystem folder of the main program. Its headers are reached as
# "<INCLUDE_AS>/<header>" (default: "<name>/<header>") through an include root of its own in the build tree, and
# only by targets that link it: a subsystem sees the headers of the subsystems it USES and no others, so a lower
# layer that includes a higher one fails to compile instead of growing a hidden cycle.
#
# USES names other subsystems (without the kx_ prefix); LIBRARIES names any other targets (Qt, OpenSSL, the
# panel libraries). Both are public: a user of the subsystem sees what its headers need.
#
# The subsystems' archives are linked two ways: whole into the Kalvento executable (kalventocore_static), and
# whole into the shared library kalventocore (kx_app_core below), which the tests, the simulated relay and
# the benchmarks link, so that a change to one source of app/ relinks one library instead of every test
# program. Their symbols therefore keep the default visibility.
function(kx_app_subsystem name)
    cmake_parse_arguments(S "" "INCLUDE_AS" "SOURCES;USES;LIBRARIES" ${ARGN})
    if(NOT S_SOURCES)
        message(FATAL_ERROR "kx_app_subsystem(${name}): SOURCES is required")
    endif()
    if(NOT S_INCLUDE_AS)
        set(S_INCLUDE_AS "${name}")
    endif()

    set(target kx_${name})
    add_library(${target} STATIC ${S_SOURCES})
    set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET default CXX_VISIBILITY_PRESET default
        VISIBILITY_INLINES_HIDDEN OFF)
    # Calls within one source stay direct in the shared library as in the executable.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    endif()

    # The include root holds one link, named like the include path, to the subsystem's folder.
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    set(link "${root}/${S_INCLUDE_AS}")
    get_filename_component(link_parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${link_parent}")
    if(NOT IS_SYMLINK "${link}")
        file(REMOVE_RECURSE "${link}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${link}" SYMBOLIC)
    endif()

    # Tests include the forms of the classes they check, so the generated form headers are public too.
    target_include_directories(${target} PUBLIC "${root}"
        "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include")
    set(uses)
    foreach(other IN LISTS S_USES)
        if(NOT TARGET kx_${other})
            message(FATAL_ERROR "kx_app_subsystem(${name}): subsystem '${other}' must be added before it")
        endif()
        list(APPEND uses kx_${other})
    endforeach()
    target_link_libraries(${target} PUBLIC ${uses} ${S_LIBRARIES})
    kx_set_warnings(${target})
    target_link_libraries(kalventocore_static INTERFACE ${target})
    set_property(GLOBAL APPEND PROPERTY KX_APP_SUBSYSTEM_TARGETS ${target})
endfunction()

# kx_app_core()
#
# After the last subsystem: the shared library kalventocore, holding every subsystem archive whole. Its users
# get what the subsystems' headers need (their include roots, definitions and the libraries they use), but
# not the archives themselves, so that nothing links a second copy of the program's code. The uplink library
# is the user's choice, as for the executable: the shared one, or uplink_static where the linking target sets
# KX_UPLINK_STATIC.
function(kx_app_core)
    get_property(subsystems GLOBAL PROPERTY KX_APP_SUBSYSTEM_TARGETS)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/kalventocore.cpp")
    if(NOT EXISTS "${source}")
        file(WRITE "${source}" "// The program's subsystems, gathered into one shared library.\n")
    endif()
    add_library(kalventocore SHARED "${source}")
    set_target_properties(kalventocore PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF KX_UPLINK_STATIC ON)
    # Every object of every archive, whether or not another part of the program calls it: the tests reach
    # them all. The archives' own users (Qt, OpenSSL, the panels) follow on the link line as usual.
    target_link_libraries(kalventocore PRIVATE "-Wl,--whole-archive" ${subsystems} "-Wl,--no-whole-archive")
    foreach(target IN LISTS subsystems)
        target_include_directories(kalventocore INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(kalventocore INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>)
        get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
        foreach(library IN LISTS libraries)
            if(NOT library IN_LIST subsystems AND NOT library MATCHES "KX_UPLINK_STATIC")
                target_link_libraries(kalventocore INTERFACE "${library}")
            endif()
        endforeach()
    endforeach()
    target_link_libraries(kalventocore INTERFACE
        "$<IF:$<BOOL:$<TARGET_PROPERTY:KX_UPLINK_STATIC>>,uplink_static,uplink>")
    # The user itself may call nothing of the shared uplink library, which the core needs: the linker must
    # keep it (Debian's compiler links --as-needed).
    target_link_options(kalventocore INTERFACE "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:KX_UPLINK_STATIC>>>:LINKER:--no-as-needed>")
endfunction()

# kx_core_libraries(<out-var> <libraries...>)
#
# The libraries a test, fuzz target or benchmark names, with each subsystem archive (kx_<name>) replaced by the
# shared library kalventocore that holds it.
function(kx_core_libraries out)
    get_property(subsystems GLOBAL PROPERTY KX_APP_SUBSYSTEM_TARGETS)
    set(result)
    foreach(library IN LISTS ARGN)
        if(library IN_LIST subsystems OR library STREQUAL "kalventocore_static")
            set(library kalventocore)
        endif()
        list(APPEND result "${library}")
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()
