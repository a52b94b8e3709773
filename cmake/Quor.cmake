# One static library per source folder, built from every .cpp in it.
#   quor_add_library(<name> [RECURSIVE] [DEPS <libs>...] [SYSTEM_LIBS <libs>...]
#                    [EXCLUDE <files>...])
# RECURSIVE takes the .cpp files of the subfolders too, for a folder whose
# parts call each other in both directions.
# EXCLUDE leaves out files that another library of the folder builds.
function(quor_add_library name)
  cmake_parse_arguments(ARG "RECURSIVE" "" "DEPS;SYSTEM_LIBS;EXCLUDE" ${ARGN})
  if(ARG_RECURSIVE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
  else()
    # A folder whose code is still headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
  endif()
endfunction()

# One GoogleTest executable per library, built from every .cpp in the test folder.
#   quor_add_test(<name> [GL] [X11] [TIMEOUT <seconds>] [FULL_DEBUG <files>...]
#                 DEPS <libs>...)
# GL tests render with Mesa's llvmpipe on every machine, two rasteriser threads
# each so that many test processes run side by side. X11 tests may start a
# private X server and read what it shows (tests/XDisplay.h). FULL_DEBUG
# sources keep full debug data: they read their own frames' source files
# back from the stack walk, which clang's line tables alone do not give.
function(quor_add_test name)
  cmake_parse_arguments(ARG "GL;X11" "TIMEOUT" "DEPS;FULL_DEBUG" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  # Sanitized code runs two to six times slower (the longest scenario runs
  # over five times as long under the address sanitizer); the bounds follow.
  if(quor_sanitizers)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 6")
  endif()
  # The time-outs hold on a machine four times slower than an idle one; a
  # larger QUOR_TEST_TIME_FACTOR when the build is configured scales them as
  # it scales the tests' own bounds.
  set(factor "$ENV{QUOR_TEST_TIME_FACTOR}")
  if(factor MATCHES "^[0-9]+$" AND factor GREATER 4 AND factor LESS_EQUAL 100)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${factor} / 4")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # Line tables are all a failing test's report needs; full debug data would
  # be a third of the tests' compile time and double the build folder.
  target_compile_options(${name} PRIVATE -g1)
  foreach(source IN LISTS ARG_FULL_DEBUG)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -g)
  endforeach()
  # The GL programs set llvmpipe's variables themselves before any GL runs
  # (a list in the discovered tests' properties loses all but its first
  # entry), so running such a program by hand renders the same way.
  if(ARG_GL)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/GLTestEnvironment.cpp)
  endif()
  if(ARG_X11)
    find_package(X11 REQUIRED)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/XDisplay.cpp)
    target_link_libraries(${name} PRIVATE X11::X11)
  endif()
  # Each test gets a hard time bound so that a hang fails instead of stalling CI,
  # and runs headless, so no window or message box waits for a user.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QUOR_HEADLESS=1
    DISCOVERY_TIMEOUT 60)
endfunction()

# Paths a test, fuzz or bench program needs at run time: the game folder, the
# programs it starts, its fixtures.
#   quor_target_paths(<target> <NAME> <value> [<NAME> <value>...])
# NAME stays usable as a `const char*` expression. The values live in one
# generated source of the target, not on its compile lines, so that its other
# objects do not depend on where the tree is and the compiler cache serves
# every checkout. Values may hold generator expressions.
function(quor_target_paths target)
  get_target_property(count ${target} QUOR_PATH_FILES)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR next "${count} + 1")
  set_target_properties(${target} PROPERTIES QUOR_PATH_FILES ${next})
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths_${count})
  set(declarations "")
  set(definitions "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name value)
    string(APPEND declarations "extern const char ${name}_[];\n")
    string(APPEND definitions "extern const char ${name}_[] = \"${value}\";\n")
    target_compile_definitions(${target} PRIVATE ${name}=quor_paths::${name}_)
  endwhile()
  file(GENERATE OUTPUT ${stem}.h CONTENT "#pragma once\nnamespace quor_paths {\n${declarations}}\n")
  file(GENERATE OUTPUT ${stem}.cpp CONTENT "namespace quor_paths {\n${definitions}}\n")
  target_sources(${target} PRIVATE ${stem}.cpp)
  target_compile_options(${target} PRIVATE "SHELL:-include ${stem}.h")
endfunction()
