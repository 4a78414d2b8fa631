# The two web pages of the table window run on the system's web engine.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
target_link_libraries(mj_client PUBLIC Qt6::WebEngineWidgets)
