# gleamix_library(<target> [SOURCES_GLOB <glob>...] [DEPS <targets>...])
# One static library per subsystem, built from the .cpp files of its folder, so tests
# and tools link exactly what they need. A folder without sources yet yields an
# interface library, so dependants can name it already.
function(gleamix_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES_GLOB;DEPS" ${ARGN})
  if(NOT ARG_SOURCES_GLOB)
    set(ARG_SOURCES_GLOB "*.cpp")
  endif()
  set(globs "")
  foreach(g IN LISTS ARG_SOURCES_GLOB)
    list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${g}")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# gleamix_test(<target> [DEPS <targets>...] [DISPLAY]) -- a GoogleTest executable from the
# *_test.cpp files of the current folder, each case registered with CTest and run from
# the build folder. DISPLAY marks tests that need an X display (the test script starts Xvfb).
function(gleamix_test target)
  cmake_parse_arguments(ARG "DISPLAY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    GLEAMIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GLEAMIX_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set(labels unit)
  if(ARG_DISPLAY)
    set(labels display)
  endif()
  # GLEAMIX_UNATTENDED: a window opened by a test never shows a box that nobody answers.
  gtest_discover_tests(${target} WORKING_DIRECTORY ${GLEAMIX_RUN_DIR}
    PROPERTIES LABELS "${labels}" ENVIRONMENT "GLEAMIX_UNATTENDED=1"
    DISCOVERY_TIMEOUT 60)
endfunction()
