# What `cmake --install` puts under the prefix for a user's desktop: the
# program, its desktop entry and AppStream metainfo, its icon in the hicolor
# theme, the traffic-light icon its question box looks for in the directory
# it starts in, and its man page.

set(lumo_data_dir ${CMAKE_INSTALL_DATADIR}/lumo)

install(TARGETS lumo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/Semaforo.ico DESTINATION ${lumo_data_dir})

file(GLOB icon_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/lumo-*.png)
foreach(picture ${icon_pictures})
  string(REGEX REPLACE ".*lumo-([0-9]+)\\.png$" "\\1" size ${picture})
  install(FILES ${picture} RENAME lumo.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/lumo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${LUMO_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/lumo.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry and the man page name installed paths, so they are
# written while installing, for the prefix installed to.
install(CODE "
  set(lumo_texts_source \"${PROJECT_SOURCE_DIR}/resources/desktop\")
  set(lumo_texts_build \"${CMAKE_CURRENT_BINARY_DIR}/installed_texts\")
  set(lumo_bin_dir \"${CMAKE_INSTALL_BINDIR}\")
  set(lumo_data_dir \"${lumo_data_dir}\")
  set(lumo_applications_dir \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(lumo_man_dir \"${CMAKE_INSTALL_MANDIR}/man1\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(LUMO_RELEASE_DATE \"${LUMO_RELEASE_DATE}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_texts.cmake\")
")
