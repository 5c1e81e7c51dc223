# Helpers that keep each folder's CMakeLists.txt to a few lines.

# glowshot_library(name SOURCES a.cpp ... DEPS other_lib ...)
# A shared library whose headers are included as "engine/core/X.h" (src/ is the include root).
# Shared, so that component types registering themselves from a .cpp (ENGINE_COMPONENT) are never
# dropped by the linker the way unreferenced members of a static archive would be.
function(glowshot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_options(${name} PUBLIC -Wl,--no-as-needed)
  target_include_directories(${name} PUBLIC ${GLOWSHOT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_definitions(${name} PUBLIC GLOWSHOT_ASSETS_DIR="${GLOWSHOT_ASSETS_DIR}")
  set_property(GLOBAL APPEND PROPERTY GLOWSHOT_LIBRARIES ${name})
endfunction()

# glowshot_test(name SOURCES a_test.cpp ... DEPS lib ...)
# One GoogleTest executable, registered with CTest test by test. Tests run from the build tree
# and find fixtures through GLOWSHOT_TEST_DIR (the folder of the CMakeLists.txt that declares them).
function(glowshot_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE GLOWSHOT_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=2")
endfunction()

# glowshot_bench(name [COUNT_ALLOCATIONS] SOURCES a.cpp ... DEPS lib ...)
# COUNT_ALLOCATIONS links the counting operator new (app/AllocationCounter.cpp), so the benchmark
# can report allocations per iteration or per frame from Engine::AllocationCounter.
function(glowshot_bench name)
  cmake_parse_arguments(ARG "COUNT_ALLOCATIONS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  if(ARG_COUNT_ALLOCATIONS)
    target_link_libraries(${name} PRIVATE glowshot_allocation_counter)
  endif()
endfunction()

# Adds every direct subfolder of `dir` that has a CMakeLists.txt, in name order.
function(glowshot_add_subdirectories dir)
  file(GLOB children RELATIVE ${GLOWSHOT_SOURCE_DIR}/${dir} ${GLOWSHOT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(sub ${child} DIRECTORY)
    if(NOT (dir STREQUAL "src" AND sub STREQUAL "engine"))
      add_subdirectory(${dir}/${sub})
    endif()
  endforeach()
endfunction()

# Adds every folder below `dir` that has a CMakeLists.txt (tests mirror src/ at any depth).
function(glowshot_add_subdirectories_recursive dir)
  file(GLOB_RECURSE lists RELATIVE ${GLOWSHOT_SOURCE_DIR} ${GLOWSHOT_SOURCE_DIR}/${dir}/*CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(sub ${list_file} DIRECTORY)
    add_subdirectory(${sub})
  endforeach()
endfunction()
