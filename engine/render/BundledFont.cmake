# Copies the label font into the build's asset tree and tells Label where the
# copy is, so labels work before any search path is set.
set(ENGINE_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(ENGINE_FONT_COPY ${PROJECT_BINARY_DIR}/assets/fonts/DejaVuSans.ttf)
if(EXISTS ${ENGINE_FONT_SOURCE})
  configure_file(${ENGINE_FONT_SOURCE} ${ENGINE_FONT_COPY} COPYONLY)
  target_compile_definitions(engine PRIVATE ENGINE_BUNDLED_FONT="${ENGINE_FONT_COPY}")
else()
  message(WARNING "DejaVu Sans not found; install fonts-dejavu-core for text labels")
endif()
