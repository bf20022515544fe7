# terrox_library(NAME SOURCES ... [DEPS ...])
#   A library for one folder of the layout. Its headers are included by their path
#   from the repository root, e.g. #include "Generic/Chunk/Chunk.h".
function(terrox_library NAME)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${NAME} STATIC ${L_SOURCES})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# terrox_tests(NAME LABEL label SOURCES ... [LIBS ...])
#   A GoogleTest executable whose tests carry the CTest label of their subsystem.
#   Tests run with the working directory set to the build folder of their CMakeLists.
function(terrox_tests NAME)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "TERROX_HEADLESS=1")
endfunction()

# terrox_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target, built only with TERROX_FUZZ.
#   Its seed corpus lives in tests/corpus/NAME beside the CMakeLists. The target `fuzzers`
#   builds them all, and a CTest test labelled "fuzz" runs each over its seeds once, so a
#   seed that crashes or trips a sanitizer fails the test run.
function(terrox_fuzzer NAME)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(TERROX_FUZZ)
    add_executable(${NAME} ${F_SOURCES})
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${NAME} PRIVATE ${F_LIBS})
    if(NOT TARGET fuzzers)
      add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers ${NAME})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus/${NAME})
    file(GLOB seeds CONFIGURE_DEPENDS ${corpus}/*)
    if(NOT seeds)
      message(FATAL_ERROR "fuzzer ${NAME} has no seeds in ${corpus}")
    endif()
    add_test(NAME fuzz_${NAME} COMMAND ${NAME} ${seeds})
    set_tests_properties(fuzz_${NAME} PROPERTIES LABELS fuzz
      ENVIRONMENT "TERROX_HEADLESS=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/fuzz-leaks.supp"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
