# Session commands, the console and changelist creation.
target_sources(keep_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/changelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login.cpp
  ${CMAKE_CURRENT_LIST_DIR}/p4_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_trust.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspaces.cpp)
