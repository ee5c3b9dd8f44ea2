# Proves the core guard (Runner/Core_Guard.h): the probe builds as an ordinary source, and
# built as a core source it fails on exactly the lines marked "refused".
# Arguments: -DBUILD=<build tree> -DPROBE=<probe source>
cmake_minimum_required(VERSION 3.22)

foreach(kind control probe)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target core_guard_${kind}
    RESULT_VARIABLE ${kind}_status OUTPUT_VARIABLE ${kind}_output ERROR_VARIABLE ${kind}_output)
endforeach()
if(NOT control_status EQUAL 0)
  message(FATAL_ERROR "The probe does not build as an ordinary source:\n${control_output}")
endif()
if(probe_status EQUAL 0)
  message(FATAL_ERROR "The core guard let the whole probe through.")
endif()

get_filename_component(name ${PROBE} NAME)
file(STRINGS ${PROBE} lines)
set(number 0)
set(wrong "")
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  string(FIND "${probe_output}" "${name}:${number}:" at)
  if(line MATCHES "// refused$" AND at EQUAL -1)
    string(APPEND wrong "let through, line ${number}: ${line}\n")
  elseif(NOT line MATCHES "// refused$" AND NOT at EQUAL -1)
    string(APPEND wrong "refused, line ${number}: ${line}\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "The core guard is wrong about the probe:\n${wrong}\n${probe_output}")
endif()
