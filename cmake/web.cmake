# The two web pages of the table window run on the system's web engine. The
# engine lives in a library of its own, web_engine.so beside the program,
# that the first navigation loads: the client itself does not link it, so
# a start does not pay for relocating it and setting up its graphics.
# Fuzz builds have no engine; their navigations fail as unreachable pages.
if(MJ_FUZZ)
  return()
endif()

find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
add_library(web_engine MODULE src/platform/web_engine/web_engine_plugin.cpp)
target_include_directories(web_engine PRIVATE src)
target_link_libraries(web_engine PRIVATE Qt6::WebEngineWidgets)
set_target_properties(web_engine PROPERTIES PREFIX "" SUFFIX ".so" AUTOMOC ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# Programs outside bin/ (the tests) find it where the build puts it.
target_compile_definitions(mj_client PRIVATE MJ_WEB_ENGINE_BUILD_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(mj_client web_engine)
