# kxlua: the script runner on the shared library.
add_executable(kxlua ${CMAKE_CURRENT_LIST_DIR}/kxlua_main.c)
set_target_properties(kxlua PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_link_libraries(kxlua PRIVATE uplink)
kx_set_warnings(kxlua)
