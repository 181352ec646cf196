# The logic editor's sources, built by both logic editor libraries: gatecanvas41x (the one-page
# editor) and gatecanvas (the tabbed editor, with GATECANVAS_TABBED). Each build compiles them into
# an object library that its shared library and its tests link.
set(GC_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")

set(GC_SHARED_SOURCES
    gatecanvas_global.h
    data/gate.h
    data/streamlimits.h
    data/gatelimits.h
    data/wireid.h data/wireid.cpp
    data/logicpindata.h data/logicpindata.cpp
    data/logicgatedata.h data/logicgatedata.cpp
    data/logicdata.h data/logicdata.cpp
    data/logic.h data/logic.cpp
    registry/signalregistry.h registry/signalregistry.cpp
    registry/numberpool.h registry/numberpool.cpp
    items/itemstyle.h
    items/wirestate.h items/wirestate.cpp
    items/logicgate.h items/logicgate.cpp
    items/gatepin.h items/gatepin.cpp
    items/signalline.h items/signalline.cpp
    items/signalelement.h items/signalelement.cpp
    items/inputgate.h items/inputgate.cpp
    items/analoginputgate.h items/analoginputgate.cpp
    items/outputgate.h items/outputgate.cpp
    items/andgate.h items/andgate.cpp
    items/orgate.h items/orgate.cpp
    items/xorgate.h items/xorgate.cpp
    items/norgate.h items/norgate.cpp
    items/notgate.h items/notgate.cpp
    items/connectgate.h items/connectgate.cpp
    items/latchgate.h items/latchgate.cpp
    items/latchrs.h items/latchrs.cpp
    items/latchsr.h items/latchsr.cpp
    items/dlatch.h items/dlatch.cpp
    items/edgegate.h items/edgegate.cpp
    items/notegate.h items/notegate.cpp
    items/countergate.h items/countergate.cpp
    items/delaygate.h items/delaygate.cpp
    items/analogcomparer.h items/analogcomparer.cpp
    items/gatefactory.h items/gatefactory.cpp
    dialogs/dialogparts.h dialogs/dialogparts.cpp
    dialogs/signalsortfiltermodel.h dialogs/signalsortfiltermodel.cpp
    dialogs/signalselector.h dialogs/signalselector.cpp
    dialogs/delaytimeselector.h dialogs/delaytimeselector.cpp
    dialogs/countertriggerdialog.h dialogs/countertriggerdialog.cpp
    dialogs/analogcomparerdialog.h dialogs/analogcomparerdialog.cpp
    dialogs/componentselector.h dialogs/componentselector.cpp
    scene/messagereporter.h scene/messagereporter.cpp
    scene/logicscene.h scene/logicscene.cpp
    scene/logicreview.h scene/logicreview.cpp
    script/scriptwriter.h script/scriptwriter.cpp
    view/canvasview.h view/canvasview.cpp
    view/editortoolbar.h view/editortoolbar.cpp
    view/viewpdf.h view/viewpdf.cpp
    gatecanvas.qrc
)

# Only the one-page editor has these: its widget and the import from script texts.
set(GC_ONEPAGE_SOURCES
    script/logicimport.h script/logicimport.cpp
    view/logicview41x.h view/logicview41x.cpp
)

# gc_add_logic_editor(<name> LIBRARY_DEFINE <macro> [TABBED] [SOURCES <own files...>]
#                     [INCLUDE_DIRS <dirs...>])
# Makes <name>_objects (OBJECT) and <name> (SHARED). TABBED builds the tabbed editor's form.
function(gc_add_logic_editor name)
    cmake_parse_arguments(GC "TABBED" "LIBRARY_DEFINE" "SOURCES;INCLUDE_DIRS" ${ARGN})
    set(_sources "")
    set(_files ${GC_SHARED_SOURCES})
    if(NOT GC_TABBED)
        list(APPEND _files ${GC_ONEPAGE_SOURCES})
    endif()
    foreach(_file IN LISTS _files)
        list(APPEND _sources "${GC_SOURCE_DIR}/${_file}")
    endforeach()
    list(APPEND _sources ${GC_SOURCES})

    set(_objects ${name}_objects)
    add_library(${_objects} OBJECT ${_sources})
    target_compile_definitions(${_objects} PUBLIC ${GC_LIBRARY_DEFINE})
    if(GC_TABBED)
        target_compile_definitions(${_objects} PUBLIC GATECANVAS_TABBED)
    endif()
    target_include_directories(${_objects} PUBLIC ${GC_INCLUDE_DIRS} "${GC_SOURCE_DIR}")
    target_link_libraries(${_objects} PUBLIC kxcommon Qt5::Core Qt5::Gui Qt5::Widgets Qt5::PrintSupport)
    kx_set_warnings(${_objects})

    # The shared library does not pass the switch on: a program that includes both libraries'
    # headers gets each library's namespace from the headers themselves.
    add_library(${name} SHARED $<TARGET_OBJECTS:${_objects}>)
    target_include_directories(${name} PUBLIC ${GC_INCLUDE_DIRS} "${GC_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::PrintSupport PRIVATE kxcommon)
    kx_set_warnings(${name})
endfunction()

# gc_add_logic_editor_program(<name> LIBRARY <target> [TABBED])
# The stand-alone editor window as a small program on the shared library's public classes.
function(gc_add_logic_editor_program name)
    cmake_parse_arguments(GC "TABBED" "LIBRARY" "" ${ARGN})
    add_executable(${name} "${GC_SOURCE_DIR}/host/main.cpp" "${GC_SOURCE_DIR}/host/mainwindow.h"
        "${GC_SOURCE_DIR}/host/mainwindow.cpp")
    if(GC_TABBED)
        target_compile_definitions(${name} PRIVATE GATECANVAS_TABBED)
    endif()
    target_link_libraries(${name} PRIVATE ${GC_LIBRARY} kxcommon)
    kx_set_warnings(${name})
endfunction()
