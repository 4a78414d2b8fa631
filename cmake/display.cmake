# The platform layer asks the X server whether a window manager runs (a
# window is minimised only where one does), through xcb, the library the
# toolkit itself talks to the X server with.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MJ_XCB IMPORTED_TARGET xcb)
if(MJ_XCB_FOUND AND TARGET mj_client)
  target_link_libraries(mj_client PUBLIC PkgConfig::MJ_XCB)
  target_compile_definitions(mj_client PRIVATE MJ_HAVE_XCB=1)
endif()
set_source_files_properties(src/platform/display.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
