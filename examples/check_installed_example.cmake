# cmake -D BUILD_DIR=... -D WORK_DIR=... -D EXAMPLE_DIR=... -D README=... -D CXX_COMPILER=...
#       -D PROGRAM=... -D EXPECTED_OUTPUT=... [-D CXX_FLAGS=...] -P check_installed_example.cmake
# (examples/CMakeLists.txt registers it as the CTest tests installed_library_example and
# installed_power_example.)
set(expected_output "${EXPECTED_OUTPUT}")

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "`${command}` failed (${status}):\n${output}")
  endif()
endfunction()

file(READ ${README} readme)
foreach(shown main.cpp:cpp CMakeLists.txt:cmake)  # each file whole, in a fenced block of its language
  string(REPLACE ":" ";" shown ${shown})
  list(GET shown 0 file)
  list(GET shown 1 language)
  file(READ ${EXAMPLE_DIR}/${file} text)
  string(FIND "${readme}" "```${language}\n${text}```\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "README.md does not show ${EXAMPLE_DIR}/${file} as it is, in a ```${language} block")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component accurate_library --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${WORK_DIR}/build -D CMAKE_PREFIX_PATH=${prefix}
    -D CMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -D CMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
execute_process(COMMAND ${WORK_DIR}/build/${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL expected_output)
  message(FATAL_ERROR "the example printed '${output}' (exit ${status}); expected '${expected_output}'")
endif()
message(STATUS "installed example printed: ${output}")
