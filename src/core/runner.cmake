# The process runner, p4 command line and output reading, the runners and the path helpers.
target_sources(keep_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/decoded_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/p4_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/p4_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/p4_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/p4_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printed_revision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_progress.cpp
)
