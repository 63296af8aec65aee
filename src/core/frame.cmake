# The worker pool belongs to the core; the dispatcher, the command frame and the table of the 60
# commands form keep_commands, which reaches every area that holds command bodies.
target_sources(keep_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/worker_pool.cpp)

add_library(keep_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_args.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_dispatcher.cpp)
target_link_libraries(keep_commands PUBLIC keep_core
  $<TARGET_NAME_IF_EXISTS:keep_perforce> $<TARGET_NAME_IF_EXISTS:keep_tools>)
