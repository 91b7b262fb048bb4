# The logo and home pages and the skeletal views, built from the generated
# asset tree; the page shots are drawn headless and saved under shots/.
add_executable(home_pages_tests
  ${PROJECT_SOURCE_DIR}/tests/game/GameFixture.cpp
  DragonBonesViewTest.cpp
  HomeViewTest.cpp
  LogoViewTest.cpp
  PageShotsTest.cpp)
target_include_directories(home_pages_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/game)
target_link_libraries(home_pages_tests PRIVATE salon_game_testing engine GTest::gtest_main)
target_compile_definitions(home_pages_tests PRIVATE SALON_ASSET_DIR="${PROJECT_BINARY_DIR}/assets"
                                                    SALON_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/shots")
salon_test_uses_lame(home_pages_tests)
if(TARGET assets)
  add_dependencies(home_pages_tests assets)
endif()
gtest_discover_tests(home_pages_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
