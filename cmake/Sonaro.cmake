# Build helpers shared by every component folder.

set(SONARO_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# Adds every direct child folder of DIR that holds a CMakeLists.txt.
function(sonaro_add_children dir)
  # dir is relative to the current source folder ("." for its own children).
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Texts inside the programs are GBK: Chinese literals in the (UTF-8) sources become GBK bytes. GB18030 gives
# exactly the GBK bytes for every GBK character, and unlike GBK it can also encode the few other characters
# that standard headers hold in literals (<chrono>'s "µs"), which would otherwise stop the compile.
function(sonaro_gbk target)
  target_compile_options(${target} PRIVATE -fexec-charset=GB18030)
endfunction()

# sonaro_library(name SOURCES ... [DEPS ...] [GBK])
# A static library whose public headers are found from the repository root ("platform/codepage/codepage.h").
function(sonaro_library name)
  cmake_parse_arguments(ARG "GBK" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SONARO_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_GBK)
    sonaro_gbk(${name})
  endif()
endfunction()

# sonaro_program(name SOURCES ... [DEPS ...] [GBK])
# A program (the player, a benchmark, a generator), with the same include paths and warnings as the libraries.
function(sonaro_program name)
  cmake_parse_arguments(ARG "GBK" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SONARO_WARNINGS})
  target_compile_definitions(${name} PRIVATE SONARO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SONARO_PROGRAM_DIR="${SONARO_PROGRAM_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
  if(ARG_GBK)
    sonaro_gbk(${name})
  endif()
endfunction()

# sonaro_test(name SOURCES ... [DEPS ...] [GBK])
# One GoogleTest binary; every test case becomes a CTest test that runs headless.
function(sonaro_test name)
  cmake_parse_arguments(ARG "GBK" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SONARO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SONARO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SONARO_PROGRAM_DIR="${SONARO_PROGRAM_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GBK)
    sonaro_gbk(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
endfunction()
