# The shipped program never lets a WebDriver drive it: it does not even
# import WebKit's switch that allows automation. The test build, when there
# is one, does (which shows the check can see the switch at all).
# Usage: cmake -DNM=<nm> -DSHIPPED=<program> [-DTEST_BUILD=<program>] -P automation_guard.cmake
set(switch webkit_web_context_set_automation_allowed)

function(imports program result)
  execute_process(COMMAND ${NM} -D --undefined-only ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} could not read ${program}")
  endif()
  string(FIND "${symbols}" "${switch}" at)
  if(at EQUAL -1)
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

imports(${SHIPPED} shipped)
if(shipped)
  message(FATAL_ERROR "${SHIPPED} imports ${switch}")
endif()
if(TEST_BUILD)
  imports(${TEST_BUILD} test_build)
  if(NOT test_build)
    message(FATAL_ERROR "${TEST_BUILD} does not import ${switch}")
  endif()
endif()
