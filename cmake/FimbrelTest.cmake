# fimbrel_add_test(<name> SOURCES <files...> LIBS <targets...>)
#
# One QTest executable per test file. Every test runs offscreen in a fresh
# sandbox of its own (temp folder, config folder, registry hive), so tests
# never touch the user's data and can run in any order or in parallel.
function(fimbrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} fimbrel_testsupport)
  # Fixtures of other folders; tests/support comes with fimbrel_testsupport.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
      FIMBREL_BIN_DIR="${FIMBREL_BIN_DIR}"
      FIMBREL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-in-sandbox.sh
                   ${CMAKE_BINARY_DIR}/test-sandbox/${name}
                   $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
