# Helpers that every module and test folder uses, so warnings, include paths and sanitizers
# are set in one place.
#
#   fr_module(fr_core SOURCES a.cpp b.cpp DEPS fr_math PRIVATE_DEPS nlohmann_json::nlohmann_json)
#   fr_test(test_core SOURCES test_world.cpp DEPS fr_core)
#   fr_bench(bench_core SOURCES bench_frame.cpp DEPS fr_core)
#
# Each of these calls is also the target's declaration of what it may include: the modules it
# names in DEPS and PRIVATE_DEPS, and what those modules name in their (public) DEPS, as CMake
# passes include paths on. fr_write_module_manifest() writes every declaration to
# build/fr_modules.json, and scripts/check_includes.py (run as a test) fails on any #include of a
# module file outside them, and on any declared module a target never includes.
#
# The layers: game -> services -> platform modules -> platform/core -> platform/math. Platform
# modules that use each other sideways, and why:
#   fr_render  -> fr_ui, fr_anim, fr_view  it draws the interface widgets and the particles (which
#                                          know nothing of drawing) through the cameras of fr_view
#   fr_physics -> fr_view (private)        taps on colliders cast the main camera's pointer ray
#   fr_nav     -> fr_physics               navigation meshes are built from static colliders
#   fr_window  -> fr_render                the window owns the GL context the renderer draws into
# fr_services uses fr_net, fr_crypto, fr_device, fr_sdk and fr_ui (the consent screen's widgets);
# the game may use every platform module and the services, never the other way round.

set(FR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Werror -Wno-missing-field-initializers)

# Records a target's declaration for the include check (see fr_write_module_manifest).
function(fr_declare name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources "")
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    list(APPEND sources ${rel})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY FR_DECLARED_TARGETS ${name})
  set_property(GLOBAL PROPERTY FR_DECL_${name}_KIND ${kind})
  set_property(GLOBAL PROPERTY FR_DECL_${name}_DIR "${dir}")
  set_property(GLOBAL PROPERTY FR_DECL_${name}_SOURCES "${sources}")
  set_property(GLOBAL PROPERTY FR_DECL_${name}_DEPS "${ARG_DEPS}")
  set_property(GLOBAL PROPERTY FR_DECL_${name}_PRIVATE_DEPS "${ARG_PRIVATE_DEPS}")
endfunction()

# Quoted JSON list of the names in `items` that are declared targets (library targets of other
# packages, such as GTest::gtest_main, are not layers of ours and stay out).
function(fr_json_name_list out items declared)
  set(text "")
  foreach(item IN LISTS items)
    if(item IN_LIST declared)
      if(text)
        string(APPEND text ", ")
      endif()
      string(APPEND text "\"${item}\"")
    endif()
  endforeach()
  set(${out} "[${text}]" PARENT_SCOPE)
endfunction()

# Writes build/fr_modules.json: every declared target with its kind, folder, sources and the
# declared targets it depends on. Called once, at the end of the top-level CMakeLists.txt.
function(fr_write_module_manifest)
  get_property(declared GLOBAL PROPERTY FR_DECLARED_TARGETS)
  set(json "{\n  \"targets\": [\n")
  set(first TRUE)
  foreach(name IN LISTS declared)
    get_property(kind GLOBAL PROPERTY FR_DECL_${name}_KIND)
    get_property(dir GLOBAL PROPERTY FR_DECL_${name}_DIR)
    get_property(sources GLOBAL PROPERTY FR_DECL_${name}_SOURCES)
    get_property(deps GLOBAL PROPERTY FR_DECL_${name}_DEPS)
    get_property(private_deps GLOBAL PROPERTY FR_DECL_${name}_PRIVATE_DEPS)
    set(source_text "")
    foreach(src IN LISTS sources)
      if(source_text)
        string(APPEND source_text ", ")
      endif()
      string(APPEND source_text "\"${src}\"")
    endforeach()
    fr_json_name_list(deps_text "${deps}" "${declared}")
    fr_json_name_list(private_text "${private_deps}" "${declared}")
    if(NOT first)
      string(APPEND json ",\n")
    endif()
    set(first FALSE)
    string(APPEND json "    {\"name\": \"${name}\", \"kind\": \"${kind}\", \"dir\": \"${dir}\",\n"
                       "     \"deps\": ${deps_text}, \"private_deps\": ${private_text},\n"
                       "     \"sources\": [${source_text}]}")
  endforeach()
  string(APPEND json "\n  ]\n}\n")
  file(WRITE ${CMAKE_BINARY_DIR}/fr_modules.json "${json}")
endfunction()

# GCC 12's optimiser (-O3, the Release build) reports overlapping or overflowing copies inside
# libstdc++'s own inlined std::string and std::vector code — `"(" + text`, `label.text = "H"`,
# `bytes.insert(end, {'R', 'I', 'F', 'F'})` — that cannot happen. GCC 13 no longer does. These
# two checks stay errors in every other build type and compiler, and in the modules listed in
# FR_O3_CLEAN_TARGETS, whose code is written so that even GCC 12 at -O3 finds nothing (a Release
# build of the core runs as a test).
set(FR_O3_CLEAN_TARGETS fr_math fr_core)
set(FR_GCC12_O3_FALSE_POSITIVES
    "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-restrict;-Wno-stringop-overflow>")

function(fr_apply_common target)
  target_compile_options(${target} PRIVATE ${FR_WARNINGS})
  if(NOT target IN_LIST FR_O3_CLEAN_TARGETS)
    target_compile_options(${target} PRIVATE ${FR_GCC12_O3_FALSE_POSITIVES})
  endif()
  if(FR_SANITIZE)
    # GCC's maybe-uninitialized analysis reports false positives in standard headers (<regex>)
    # once the sanitizers instrument them; keep it a warning there. Undefined behaviour stops the
    # program (no recovery), so a test cannot pass over it.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all
                                             -fno-omit-frame-pointer -Wno-error=maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
  if(FR_TSAN)
    # Every target of ours is instrumented, so a race between our threads is reported with both
    # stacks; a report makes the program exit with a failure status at its end.
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer
                                             -Wno-error=maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(FR_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
endfunction()

function(fr_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  fr_declare(${name} module SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  fr_apply_common(${name})
  if(FR_SANITIZE)
    target_link_options(${name} PUBLIC -fsanitize=address,undefined)
  endif()
  if(FR_TSAN)
    target_link_options(${name} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# ThreadSanitizer builds: every program (tests, the game, the tools) carries its own default
# options, so it reads tests/sanitizer/tsan.supp however it is started — by ctest, by a script
# test, or by hand.
function(fr_add_tsan_defaults target)
  if(FR_TSAN)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizer/tsan_default_options.cpp)
    target_compile_definitions(${target} PRIVATE
                               FR_TSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizer/tsan.supp")
  endif()
endfunction()

function(fr_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  fr_declare(${name} executable SOURCES ${ARG_SOURCES} PRIVATE_DEPS ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  fr_apply_common(${name})
  fr_add_tsan_defaults(${name})
endfunction()

# USES_GL: the suite creates GL contexts. Under the sanitizers it keeps the leak check, with the
# GL driver stack's own allocations suppressed by name (tests/sanitizer/lsan.supp); to make them
# nameable, the suite keeps every library it loads mapped until exit
# (tests/sanitizer/keep_libraries_loaded.cpp), since Mesa unloads its drivers before the check runs.
function(fr_test name)
  cmake_parse_arguments(ARG "USES_GL" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  # Every test process keeps its scratch files in a temporary folder of its own.
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/private_temp_dir.cpp)
  if((FR_SANITIZE OR FR_TSAN) AND ARG_USES_GL)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizer/keep_libraries_loaded.cpp)
  endif()
  fr_add_tsan_defaults(${name})
  fr_declare(${name} test SOURCES ${ARG_SOURCES} PRIVATE_DEPS ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE FR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             FR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  fr_apply_common(${name})
  include(GoogleTest)
  set(test_env "")
  if(FR_SANITIZE AND ARG_USES_GL)
    set(test_env ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 ${test_env})
endfunction()

# Sanitizer builds of programs run outside CTest (the benchmarks, the game): the leak check stays
# on with the GL suites' suppressions built in (tests/sanitizer/lsan_default_options.cpp names
# tests/sanitizer/lsan.supp), and the libraries Mesa loads stay mapped so they can be named.
function(fr_keep_leak_check_quiet target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizer/keep_libraries_loaded.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan_default_options.cpp)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan_default_options.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES COMPILE_DEFINITIONS
                              "FR_LSAN_SUPPRESSIONS=\"${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp\"")
endfunction()

function(fr_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  fr_declare(${name} bench SOURCES ${ARG_SOURCES} PRIVATE_DEPS ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  fr_apply_common(${name})
  if(FR_SANITIZE)
    fr_keep_leak_check_quiet(${name})
  endif()
endfunction()
