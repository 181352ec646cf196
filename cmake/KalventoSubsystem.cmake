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
    target_link_libraries(kalventocore INTERFACE ${target})
    set_property(GLOBAL APPEND PROPERTY KX_APP_SUBSYSTEM_TARGETS ${target})
endfunction()
