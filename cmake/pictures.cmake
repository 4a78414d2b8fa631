# The program's pictures: tools/artgen draws them at build time, rcc files
# them under :/res/GIF/<id> (the numbered pictures) and :/res/art/<name>
# (the table window's own), and a small library carries them into the
# client. Fuzz builds (clang with the fuzzer's instrumentation) need no
# pictures and skip all of it; the client then simply has none.
if(MJ_FUZZ)
  return()
endif()

find_package(GIF REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Gui)

# What artgen draws, as a library of its own: the window-art benchmark draws
# the same pictures beside reading them, and a drawing that comes to need
# another of these files needs no change in either program's rules. The
# drawing helpers they share with the client (src/window/drawing.cpp) come
# from the program that links it: artgen builds them in, the benchmark has
# them from the client.
add_library(artgen_drawing STATIC
  tools/artgen/tiles.cpp
  tools/artgen/buttons.cpp
  tools/artgen/dice.cpp
  tools/artgen/portraits.cpp
  tools/artgen/scenery.cpp
  tools/artgen/phrases.cpp
  tools/artgen/window_art.cpp
)
target_include_directories(artgen_drawing PUBLIC src tools/artgen)
target_link_libraries(artgen_drawing PUBLIC Qt6::Gui)
set_target_properties(artgen_drawing PROPERTIES AUTOMOC OFF MJ_BUILD_TOOL ON)

add_executable(artgen
  tools/artgen/main.cpp
  tools/artgen/gif_writer.cpp
  src/window/drawing.cpp
)
target_link_libraries(artgen PRIVATE artgen_drawing GIF::GIF)
set_target_properties(artgen PROPERTIES AUTOMOC OFF MJ_BUILD_TOOL ON)

set(MJ_PICTURES_DIR ${CMAKE_BINARY_DIR}/pictures)
set(MJ_PICTURES_QRC ${MJ_PICTURES_DIR}/pictures.qrc)
set(MJ_PICTURES_STAMP ${MJ_PICTURES_DIR}/pictures.stamp)
set(MJ_PICTURES_CPP ${CMAKE_BINARY_DIR}/qrc_pictures.cpp)

# artgen runs under the offscreen platform.
add_custom_command(
  OUTPUT ${MJ_PICTURES_QRC} ${MJ_PICTURES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:artgen> ${MJ_PICTURES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${MJ_PICTURES_STAMP}
  DEPENDS artgen
  COMMENT "Drawing the table's pictures"
  VERBATIM)

add_custom_command(
  OUTPUT ${MJ_PICTURES_CPP}
  COMMAND Qt6::rcc --name pictures --no-compress --output ${MJ_PICTURES_CPP} ${MJ_PICTURES_QRC}
  DEPENDS ${MJ_PICTURES_STAMP} ${MJ_PICTURES_QRC} Qt6::rcc
  COMMENT "Filing the pictures as resources"
  VERBATIM)
set_source_files_properties(${MJ_PICTURES_CPP} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON GENERATED ON)

# A static library: the picture loader names its initialiser, which pulls it
# into every program that loads pictures.
add_library(mj_pictures STATIC ${MJ_PICTURES_CPP})
target_link_libraries(mj_pictures PRIVATE Qt6::Core)
set_target_properties(mj_pictures PROPERTIES AUTOMOC OFF)
target_link_libraries(mj_client PUBLIC mj_pictures)
target_compile_definitions(mj_client PRIVATE MJ_BUILT_IN_PICTURES)
