# The program's desktop entry and its 256x256 icon in the hicolor theme,
# beside the program that `install(TARGETS tarnwick ...)` puts in bin/.
if(TARGET tarnwick)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/tarnwick.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/tarnwick.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
