# The quick phrases: chat.ini beside the program (<build>/bin), made from
# the phrase lists in GBK. The first list is also what the voices say.
if(MJ_FUZZ)
  return()
endif()

set(MJ_CHAT_INI ${CMAKE_BINARY_DIR}/bin/chat.ini)
add_custom_command(
  OUTPUT ${MJ_CHAT_INI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/soundgen/make_chat_ini.sh ${MJ_CHAT_INI}
          ${CMAKE_SOURCE_DIR}/tools/soundgen/phrases.txt ${CMAKE_SOURCE_DIR}/tools/soundgen/phrases2.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen/make_chat_ini.sh
          ${CMAKE_SOURCE_DIR}/tools/soundgen/phrases.txt ${CMAKE_SOURCE_DIR}/tools/soundgen/phrases2.txt
  COMMENT "Writing the quick phrases (chat.ini)"
  VERBATIM)
add_custom_target(mj_chat_ini DEPENDS ${MJ_CHAT_INI})
add_dependencies(mj_client mj_chat_ini)
