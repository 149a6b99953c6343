# Helpers that every module and test folder uses, so warnings, include paths and sanitizers
# are set in one place.
#
#   fr_module(fr_core SOURCES a.cpp b.cpp DEPS fr_math PRIVATE_DEPS nlohmann_json::nlohmann_json)
#   fr_test(test_core SOURCES test_world.cpp DEPS fr_core)
#   fr_bench(bench_core SOURCES bench_frame.cpp DEPS fr_core)

set(FR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Werror -Wno-missing-field-initializers)

function(fr_apply_common target)
  target_compile_options(${target} PRIVATE ${FR_WARNINGS})
  if(FR_SANITIZE)
    # GCC's maybe-uninitialized analysis reports false positives in standard headers (<regex>)
    # once the sanitizers instrument them; keep it a warning there.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -Wno-error=maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(fr_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  fr_apply_common(${name})
  if(FR_SANITIZE)
    target_link_options(${name} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(fr_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  fr_apply_common(${name})
endfunction()

# USES_GL: the suite creates GL contexts. Under the sanitizers its leak check is off: Mesa's
# drivers are unloaded before LeakSanitizer runs, so their own allocations show up as leaks from
# "<unknown module>" that no suppression can name.
function(fr_test name)
  cmake_parse_arguments(ARG "USES_GL" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE FR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             FR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  fr_apply_common(${name})
  include(GoogleTest)
  set(test_env "")
  if(FR_SANITIZE AND ARG_USES_GL)
    set(test_env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 ${test_env})
endfunction()

function(fr_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  fr_apply_common(${name})
endfunction()
