# Dispatcher, frame, command table, worker pool, connection state.
add_executable(core_frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/worker_pool_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_args_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_state_test.cpp)
target_link_libraries(core_frame_tests PRIVATE keep_commands keep_test_support GTest::gtest_main)
gtest_discover_tests(core_frame_tests PROPERTIES TIMEOUT 120)

# The once-cell is process-wide, so its test has a process of its own.
add_executable(core_app_handle_tests ${CMAKE_CURRENT_LIST_DIR}/app_handle_test.cpp)
target_link_libraries(core_app_handle_tests PRIVATE keep_core GTest::gtest_main)
gtest_discover_tests(core_app_handle_tests PROPERTIES TIMEOUT 120)

add_executable(keep_invoke_tests ${CMAKE_CURRENT_LIST_DIR}/keep_invoke_test.cpp)
target_link_libraries(keep_invoke_tests PRIVATE keep_invoke keep_test_support GTest::gtest_main)
target_compile_definitions(keep_invoke_tests PRIVATE KEEP_INVOKE_PROGRAM="$<TARGET_FILE:keep-invoke>")
add_dependencies(keep_invoke_tests keep-invoke)
gtest_discover_tests(keep_invoke_tests PROPERTIES TIMEOUT 120)
