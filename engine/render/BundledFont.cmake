# Copies the label font into the build's asset tree and tells Label where the
# copy is, so labels work before any search path is set.
set(SALON_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(SALON_FONT_COPY ${PROJECT_BINARY_DIR}/assets/fonts/DejaVuSans.ttf)
if(EXISTS ${SALON_FONT_SOURCE})
  configure_file(${SALON_FONT_SOURCE} ${SALON_FONT_COPY} COPYONLY)
  target_compile_definitions(engine PRIVATE SALON_BUNDLED_FONT="${SALON_FONT_COPY}")
else()
  message(WARNING "DejaVu Sans not found; install fonts-dejavu-core for text labels")
endif()
