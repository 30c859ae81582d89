# Run by ctest when it starts (through TEST_INCLUDE_FILES): registers one ctest test for
# each GoogleTest suite of a test executable, which runs that suite's tests in one process.
# One process per test spent far more in starting the program (the Qt application, the
# libraries) than most tests take; a suite's tests share their fixture and run together as
# they do when the executable is started by hand.

# orvena_register_test_suites(<executable> <cmake> <environment...>)
function(orvena_register_test_suites exe cmake_command)
  set(env ${ARGN})
  get_filename_component(name "${exe}" NAME)
  if(NOT EXISTS "${exe}")
    add_test("${name}_NOT_BUILT" "${exe}")
    return()
  endif()
  execute_process(COMMAND "${cmake_command}" -E env ${env} "${exe}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    # Listing failed: a test that fails the same way shows it in the summary.
    add_test("${name}_LIST_TESTS" "${exe}" --gtest_list_tests)
    set_tests_properties("${name}_LIST_TESTS" PROPERTIES ENVIRONMENT "${env}")
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suite lines end in a dot (a comment may follow: "Typed/Suite.  # TypeParam = int").
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "(^|/)DISABLED_")
        continue()
      endif()
      add_test("${suite}" "${exe}" "--gtest_filter=${suite}.*")
      set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${env}")
    endif()
  endforeach()
endfunction()
