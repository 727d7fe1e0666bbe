# kv3_pch_launcher(<target>)
# ccache caches objects built with a precompiled header only when told that
# the header's defines and time macros may be taken as they are.
function(kv3_pch_launcher target)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
  endif()
endfunction()

# kv3_library(<target> [DEPS <targets or link libraries>...])
# A static library made of every .cpp file in the calling folder and its subfolders.
function(kv3_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Header-only so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kv3_test(<target> [ENGINE] [DEPS <libraries>...])
# One GoogleTest executable made of every .cpp file in the calling folder.
# ENGINE: the program links the test kit (tests/support: its main logs into a
# temporary folder) and with it the foundation. Every program has the kit's
# temporary folder.
function(kv3_test target)
  cmake_parse_arguments(ARG "ENGINE" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(ARG_ENGINE)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kv3_testkit)
  else()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kv3_testkit_folder GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(ARG_ENGINE)
    # The engine programs share one precompiled gtest and gmock; the
    # platform programs take SDL's compile flags, which the header was not
    # built with.
    target_precompile_headers(${target} REUSE_FROM kv3_test_pch)
    kv3_pch_launcher(${target})
  endif()
  # One ctest entry runs the whole program: a process per test case costs
  # more in start-up under the sanitisers than the cases themselves.
  add_test(NAME ${target} COMMAND ${target})
  # llvmpipe rasterises on the calling thread and keeps no shader cache
  # thread: the pixels are the same, and the leak checker's stop-the-world
  # pass at exit then never races driver threads that are shutting down.
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "KV3_TEST_DATA=${CMAKE_SOURCE_DIR}/data;LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true")
  if(KV3_SANITIZE)
    # GCC 12's sanitizer runtime takes a driver's thread-local block that
    # happens to start 16 bytes into a page for one with an old glibc
    # header and reads two words before it as the block's bounds; the leak
    # check at exit then scans that garbage range and dies ("Tracer caught
    # signal 11"), by chance of where the driver's block lands. Without the
    # interception the blocks stay reachable through glibc's own thread
    # vector, so the leak check still sees what they point to.
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
  endif()
endfunction()

# kv3_bench(<target> <source> [DEPS <libraries>...])
function(kv3_bench target source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Benchmarks that reach beyond the platform layer run engine code that logs:
  # their main sends the log into a temporary folder.
  set(engine OFF)
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "^kv3_plat_")
      set(engine ON)
    endif()
  endforeach()
  # Every program carries the allocation counter, which stands in front of
  # the C allocator, and the run that fails the program when a benchmark
  # reports an error.
  set(support ${CMAKE_SOURCE_DIR}/bench/support/BenchAllocationCounter.cpp
              ${CMAKE_SOURCE_DIR}/bench/support/BenchRun.cpp)
  if(engine)
    add_executable(${target} ${source} ${support} ${CMAKE_SOURCE_DIR}/bench/support/EngineBenchMain.cpp)
  else()
    add_executable(${target} ${source} ${support} ${CMAKE_SOURCE_DIR}/bench/support/BenchMain.cpp)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE KV3_SOURCE_DATA="${CMAKE_SOURCE_DIR}/data")
endfunction()
