# The process tests start the program as the test host (tests/host): the program's own run with
# the answers, clicks and exit a test gives it, which the shipped program never reads. The
# shipped program is built as well: a test looks into it.
add_executable(pelmora_test_host ${CMAKE_SOURCE_DIR}/tests/host/pelmora_test_host.cpp)
target_link_libraries(pelmora_test_host PRIVATE pelmora_core)
add_dependencies(pelmora_test_host pelmora_data)
cmake_language(DEFER CALL add_dependencies test_app pelmora pelmora_test_host)
cmake_language(DEFER CALL add_dependencies test_frame pelmora_test_host)
