# Sound: the client plays through Qt Multimedia, and the build makes the
# effect, music and voice files it plays. The program looks for them in
# ../common/ beside its own folder, so they go to <build>/common/, which
# serves both <build>/bin/mjclient and the tests in <build>/tests/.

find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_link_libraries(mj_client PUBLIC Qt6::Multimedia)

if(NOT MJ_FUZZ)
  set(MJ_SOUND_DIR ${CMAKE_BINARY_DIR}/common)
  set(MJ_SOUND_STAMP ${MJ_SOUND_DIR}/sounds.stamp)
  add_custom_command(
    OUTPUT ${MJ_SOUND_STAMP}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/soundgen/make_sounds.sh ${MJ_SOUND_DIR}
            ${CMAKE_SOURCE_DIR}/tools/soundgen/phrases.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${MJ_SOUND_STAMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen/make_sounds.sh
            ${CMAKE_SOURCE_DIR}/tools/soundgen/phrases.txt
    COMMENT "Making the table's sounds and voices"
    VERBATIM)
  add_custom_target(mj_sounds DEPENDS ${MJ_SOUND_STAMP})
  # Whatever links the client (the program, the tests) finds the sounds made.
  add_dependencies(mj_client mj_sounds)
endif()
