# Shared build rules: warnings, precompiled Qt headers, libraries and tests.

set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# Three precompiled headers, each built once and reused by every target of its
# kind: the Qt core one for the libraries without widgets, the widgets one for
# the window libraries and the benchmarks, the tests one (widgets with
# GoogleTest and GoogleMock) for the test programs. Every target compiles
# with the same options; a definition of one target's own goes on the source
# file that reads it (set_source_files_properties), so the headers stay valid.
file(WRITE ${CMAKE_BINARY_DIR}/velmora_pch.cpp "// The translation unit that builds a shared precompiled header.\n")
foreach(kind core widgets tests)
  add_library(velmora_pch_${kind} STATIC ${CMAKE_BINARY_DIR}/velmora_pch.cpp)
  set_target_properties(velmora_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_compile_options(velmora_pch_${kind} PRIVATE ${VELMORA_WARNINGS})
endforeach()
target_link_libraries(velmora_pch_core PRIVATE Qt6::Core)
target_precompile_headers(velmora_pch_core PRIVATE
  <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QStringList>
  <QtCore/QObject> <vector> <string> <memory> <functional>)
target_link_libraries(velmora_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(velmora_pch_widgets PRIVATE
  <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QStringList>
  <QtWidgets/QWidget> <QtWidgets/QApplication> <vector> <string> <memory> <functional>)

target_link_libraries(velmora_pch_tests PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
target_precompile_headers(velmora_pch_tests PRIVATE
  <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QStringList>
  <QtWidgets/QWidget> <QtWidgets/QApplication> <vector> <string> <memory> <functional>
  <gtest/gtest.h> <gmock/gmock.h>)

function(velmora_pch target)
  target_precompile_headers(${target} REUSE_FROM velmora_pch_core)
endfunction()

function(velmora_widgets_pch target)
  target_precompile_headers(${target} REUSE_FROM velmora_pch_widgets)
endfunction()

# velmora_library(name [WIDGETS] LINKS ...): a library of every source file of
# the calling folder (tests/ excluded).
function(velmora_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY VELMORA_FOLDER ${folder})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  if(ARG_WIDGETS)
    velmora_widgets_pch(${name})
  else()
    velmora_pch(${name})
  endif()
endfunction()

# velmora_tests(name LINKS ...): one GoogleTest executable of every .cpp in
# the calling folder's tests/, registered with ctest, run headless.
#   RESOURCE_LOCK name: the tests share something of which only one may run
#   at a time (a server they start), so ctest runs them one after another.
function(velmora_tests name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LINKS" ${ARGN})
  set(lock "")
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  list(FILTER srcs EXCLUDE REGEX "/bench_[^/]*\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} velmora_testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM velmora_pch_tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR};VELMORA_BIN_DIR=${VELMORA_BIN_DIR}"
               ${lock})
endfunction()

# velmora_benchmark(name source LINKS ...): a Google Benchmark program, built
# but not run by ctest, with the shared main of testsupport/benchmark unless
# the source writes its own.
function(velmora_benchmark name source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} velmora_testsupport benchmark::benchmark)
  file(READ ${source} text)
  if(NOT text MATCHES "BENCHMARK_MAIN\\(|int main\\(")
    target_link_libraries(${name} PRIVATE velmora_benchmark_main)
  endif()
  velmora_widgets_pch(${name})
endfunction()

include(GoogleTest)

# velmora_layers_check(): a test that fails when a library's source includes a
# header of a library it does not link (directly or through others), so the
# layers stay one way. Called once, after every library is declared.
function(velmora_layers_check)
  get_property(libs GLOBAL PROPERTY VELMORA_LIBRARIES)
  set(lines "")
  foreach(lib ${libs})
    get_target_property(folder ${lib} VELMORA_FOLDER)
    get_target_property(links ${lib} LINK_LIBRARIES)
    set(deps "")
    foreach(l ${links})
      if(l IN_LIST libs)
        list(APPEND deps ${l})
      endif()
    endforeach()
    string(REPLACE ";" "," deps "${deps}")
    string(APPEND lines "${lib} ${folder} ${deps}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${lines}")
  add_test(NAME layers_one_way
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${CMAKE_BINARY_DIR}/layers.txt
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
