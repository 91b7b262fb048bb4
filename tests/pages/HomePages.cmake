# The logo and home pages and the skeletal views, built from the generated
# asset tree; the page shots are drawn headless and saved under shots/.
salon_game_test(home_pages_tests LAME
  SOURCES DragonBonesViewTest.cpp HomeViewTest.cpp LanguagePicturesTest.cpp LogoViewTest.cpp PageShotsTest.cpp
  DEFINITIONS SALON_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/shots"
  ENVIRONMENT SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
