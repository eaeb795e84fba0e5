# The overlay model: the data of an image's overlays and their places, with
# no window. The store's image record keeps overlays, so the store links it.
nivra_core_library(nivra_overlay SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/overlay.cpp)
nivra_test(overlay_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/overlay_test.cpp DEPS nivra_overlay)
target_link_libraries(nivra_store PUBLIC nivra_overlay)
