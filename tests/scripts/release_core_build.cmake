# Configures the tree as a Release build (GCC at -O3, warnings as errors) in its own folder and
# compiles the core there, so optimiser-only warnings show up in every test run, whatever build
# type the suite itself was built with.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... [-DLAUNCHER=ccache] -P release_core_build.cmake
set(args -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCMAKE_BUILD_TYPE=Release -DFR_BUILD_TESTS=OFF
         -DFR_BUILD_BENCH=OFF)
if(LAUNCHER)
  list(APPEND args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
if(GENERATOR)
  list(APPEND args -G ${GENERATOR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "a Release configure of ${SOURCE_DIR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target fr_core --parallel 4
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the core does not compile as a Release build (see the compiler output above)")
endif()
