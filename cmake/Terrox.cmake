# terrox_library(NAME SOURCES ... [DEPS ...])
#   A library for one folder of the layout. Its headers are included by their path
#   from the repository root, e.g. #include "Generic/Chunk/Chunk.h".
function(terrox_library NAME)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${NAME} STATIC ${L_SOURCES})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# The test data set: the sample-data builders' smallest profile, built once per test run
# by the CTest fixture "terrox_test_data" (tools/CMakeLists.txt). It is complete when its
# ".stamp" file exists; without the npm sources the fixture is skipped and it is absent.
set(TERROX_TEST_DATA ${CMAKE_BINARY_DIR}/testdata)

# The tests see no print server unless they start their own: CUPS_SERVER names a socket
# that does not exist, so a developer's printers never get a test's pages.
set(TERROX_NO_PRINT_SERVER ${CMAKE_BINARY_DIR}/no-print-server/cups.sock)

# terrox_tests(NAME LABEL label SOURCES ... [LIBS ...] [TEST_DATA] [KEYRING])
#   A GoogleTest executable whose tests carry the CTest label of their subsystem.
#   Tests run with the working directory set to the build folder of their CMakeLists.
#   TEST_DATA: the tests need the test data set; they run after its fixture and find its
#   folder in the TERROX_TEST_DATA macro.
#   KEYRING: each test runs under tools/keyring-session.sh, on a private session bus with
#   HOME and the XDG folders in a temporary folder of its own.
function(terrox_tests NAME)
  cmake_parse_arguments(T "TEST_DATA;KEYRING" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  if(T_KEYRING)
    # gtest_discover_tests runs the tests (and lists them) through the target's emulator.
    set_target_properties(${NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/keyring-session.sh)
  endif()
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set(_fixture)
  if(T_TEST_DATA)
    target_compile_definitions(${NAME} PRIVATE TERROX_TEST_DATA="${TERROX_TEST_DATA}")
    set(_fixture FIXTURES_REQUIRED terrox_test_data)
  endif()
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "TERROX_HEADLESS=1"
      ENVIRONMENT_MODIFICATION "CUPS_SERVER=set:${TERROX_NO_PRINT_SERVER}" ${_fixture})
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
