# Helpers that keep every subsystem's build the same shape.

set(ORVENA_WARNINGS -Wall -Wextra)

# Batches a target's sources when the unity build is on (see the top CMakeLists.txt). A
# library or test executable opts in once its sources keep their names to themselves: no
# file-level "using namespace" that makes a later source's name ambiguous, no helper name
# used twice in the folder.
# SKIP <sources...> (relative to the calling folder) compiles those alone: sources whose
# file-local names (a "kSelect" statement of each data module) would meet in one batch.
# The batches are files of our own that include their sources by a path relative to the
# batch, never an absolute one, so a checkout in another folder hits the build cache
# (CMake's own unity files name every source by its absolute path).
# BY_NAME batches the sources in the order of their file names rather than their paths, so
# a library whose sources are spread over subfolders keeps the batches it had in one folder.
function(orvena_unity_build target)
  cmake_parse_arguments(ARG "BY_NAME" "" "SKIP" ${ARGN})
  if(NOT ORVENA_UNITY_BUILD)
    return()
  endif()
  if(ARG_BY_NAME)
    set_property(TARGET ${target} PROPERTY ORVENA_UNITY_BY_NAME ON)
  endif()
  if(ARG_SKIP)
    list(TRANSFORM ARG_SKIP PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    set_property(TARGET ${target} APPEND PROPERTY ORVENA_UNITY_SKIP ${ARG_SKIP})
  endif()
  get_property(_queued TARGET ${target} PROPERTY ORVENA_UNITY_QUEUED)
  if(NOT _queued)
    set_property(TARGET ${target} PROPERTY ORVENA_UNITY_QUEUED ON)
    # A batched source is not the main file of its compile, so GCC takes its own types for
    # a header's and warns about their anonymous-namespace members.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # Every SKIP of the folder is known only once the folder's CMakeLists.txt has been read.
    # (a deferred call reads its arguments when it runs, so the name goes in as text).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _orvena_unity_batches [[${target}]])")
  endif()
endfunction()

function(_orvena_unity_write_batch target dir index content out_var)
  set(_file "${dir}/${target}_batch_${index}.cpp")
  # Written only when its text changes, so a new configure run recompiles nothing.
  file(CONFIGURE OUTPUT "${_file}" CONTENT "// Generated: one compile of several sources.\n${content}" @ONLY)
  set(${out_var} "${_file}" PARENT_SCOPE)
endfunction()

function(_orvena_unity_batches target)
  get_target_property(_sources ${target} SOURCES)
  get_property(_by_name TARGET ${target} PROPERTY ORVENA_UNITY_BY_NAME)
  if(_by_name)
    set(_keyed "")
    foreach(_s IN LISTS _sources)
      get_filename_component(_n "${_s}" NAME)
      list(APPEND _keyed "${_n}|${_s}")
    endforeach()
    list(SORT _keyed)
    list(TRANSFORM _keyed REPLACE "^[^|]*\\|" "")
    set(_sources ${_keyed})
  endif()
  get_property(_skip TARGET ${target} PROPERTY ORVENA_UNITY_SKIP)
  get_target_property(_srcdir ${target} SOURCE_DIR)
  get_target_property(_bindir ${target} BINARY_DIR)
  set(_dir "${_bindir}/${target}_batches")
  set(_batched "")
  set(_files "")
  set(_content "")
  set(_count 0)
  set(_index 0)
  foreach(_s IN LISTS _sources)
    if(NOT _s MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${_s}")
      set(_s "${_srcdir}/${_s}")
    endif()
    cmake_path(NORMAL_PATH _s)
    # Generated sources (Qt's code generators) stay as they are.
    string(FIND "${_s}" "${CMAKE_SOURCE_DIR}/" _in_source)
    string(FIND "${_s}" "${CMAKE_BINARY_DIR}/" _in_build)
    if(_s IN_LIST _skip OR NOT _in_source EQUAL 0 OR _in_build EQUAL 0)
      continue()
    endif()
    file(RELATIVE_PATH _rel "${_dir}" "${_s}")
    string(APPEND _content "#include \"${_rel}\"\n")
    list(APPEND _batched "${_s}")
    math(EXPR _count "${_count} + 1")
    if(_count EQUAL ORVENA_UNITY_BATCH_SIZE)
      _orvena_unity_write_batch(${target} "${_dir}" ${_index} "${_content}" _file)
      list(APPEND _files "${_file}")
      math(EXPR _index "${_index} + 1")
      set(_content "")
      set(_count 0)
    endif()
  endforeach()
  if(_count GREATER 0)
    _orvena_unity_write_batch(${target} "${_dir}" ${_index} "${_content}" _file)
    list(APPEND _files "${_file}")
  endif()
  if(_batched)
    set_source_files_properties(${_batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${_files})
  endif()
endfunction()

set(ORVENA_WIDGETS_PCH
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QBoxLayout> <QtGui/QAction>)

# orvena_add_library(<target> DEPENDS <targets...>)
# Builds every .cpp/.h in the calling folder (recursively) into one static library.
function(orvena_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES_EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  if(NOT _src)
    # The folder has no code yet: an interface target keeps the links of later layers valid.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${target} STATIC ${_src})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(${target} PRIVATE ${ORVENA_WARNINGS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  set(_pch <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash>
    <QtCore/QDateTime> <QtCore/QObject> <vector> <string> <memory> <functional>)
  # A library of windows parses the widget headers in every source otherwise: more than
  # half of such a source's compile time.
  if("Qt6::Widgets" IN_LIST ARG_DEPENDS OR "zef_ui" IN_LIST ARG_DEPENDS)
    list(APPEND _pch ${ORVENA_WIDGETS_PCH})
  endif()
  target_precompile_headers(${target} PRIVATE ${_pch})
endfunction()

# Qt's test library without the compile definitions its target adds: they name the
# absolute source and build folders (for QFINDTESTDATA, which no test uses), so every
# object of a test linking it would miss the build cache in a checkout in another folder.
function(orvena_qttest_target)
  if(NOT TARGET orvena_qttest)
    add_library(orvena_qttest INTERFACE)
    target_link_libraries(orvena_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
    target_include_directories(orvena_qttest SYSTEM INTERFACE
      $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(orvena_qttest INTERFACE QT_TESTLIB_LIB)
  endif()
endfunction()

# The headers most test sources include, precompiled (once for all test executables, see
# orvena_test_pch_target); parsing them again for every source took about half of a widget
# test's compile time.
set(ORVENA_TEST_PCH
  <gtest/gtest.h>
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QDateTime>
  <QtCore/QObject> <QtCore/QDir> <QtCore/QFile> <QtCore/QTemporaryDir> <QtCore/QTimer>
  ${ORVENA_WIDGETS_PCH}
  <vector> <string> <memory> <functional> <map>)
set(ORVENA_TEST_PCH_QTTEST <QtTest/QTest>)

# The test header set precompiled once for every test executable (each of them spent about
# twenty seconds precompiling the same headers). GCC takes a precompiled header only from a
# compile with the same code-generation flags and the same values of the macros the headers
# test (the optimisation level, QT_GUI_LIB, NDEBUG...), and else parses the headers again
# with no more than a -Winvalid-pch warning, so this target links what every test links
# and compiles as the tests do (Qt's test library included, so every test links it).
function(orvena_test_pch_target)
  if(TARGET orvena_test_pch)
    return()
  endif()
  orvena_qttest_target()
  # A source is needed for the target to compile its header; it is empty and stays the same.
  set(_stub "${CMAKE_CURRENT_BINARY_DIR}/orvena_test_pch.cpp")
  file(CONFIGURE OUTPUT "${_stub}" CONTENT "// Generated: the compile that makes the tests' precompiled header.\n")
  add_library(orvena_test_pch OBJECT "${_stub}")
  target_compile_options(orvena_test_pch PRIVATE ${ORVENA_WARNINGS}
                         $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  target_link_libraries(orvena_test_pch PRIVATE orvena_qttest GTest::gtest GTest::gmock Qt6::Widgets)
  target_precompile_headers(orvena_test_pch PRIVATE ${ORVENA_TEST_PCH} ${ORVENA_TEST_PCH_QTTEST})
endfunction()

# orvena_add_test(<target> DEPENDS <targets...>)
# One GoogleTest executable from every .cpp in the calling folder, registered with ctest.
function(orvena_add_test target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  # Every test links Qt's test library: the shared precompiled headers hold its headers,
  # and GCC takes them only where its macro is defined as it was for them.
  orvena_qttest_target()
  list(REMOVE_ITEM ARG_DEPENDS Qt6::Test)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${target} ${_src})
  target_compile_options(${target} PRIVATE ${ORVENA_WARNINGS})
  # The test code itself unoptimised (the libraries it tests keep the build's level): the
  # optimiser spent about half of a test batch's compile on the test macros' bodies, and
  # the run time lies in the code under test.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} orvena_qttest orvena_testmain orvena_testsupport GTest::gtest GTest::gmock
                        Qt6::Widgets)
  orvena_test_pch_target()
  target_precompile_headers(${target} REUSE_FROM orvena_test_pch)
  # One ctest test per suite, listed when ctest starts (cmake/OrvenaTestSuites.cmake).
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"include(\"${CMAKE_SOURCE_DIR}/cmake/OrvenaTestSuites.cmake\")
orvena_register_test_suites(\"$<TARGET_FILE:${target}>\" \"${CMAKE_COMMAND}\" QT_QPA_PLATFORM=offscreen)
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# Adds a subdirectory only once its first code has arrived.
macro(orvena_optional_subdirectory dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()
