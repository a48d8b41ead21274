# `cmake --build BUILD --target uninstall` removes what the last
# `cmake --install BUILD` of each component (or of all) put in place, under
# whatever prefix it used: the install manifests record the paths. Give it
# the DESTDIR of the install, if there was one.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
          -DRECORD=${VELK_INSTALL_FOLDER_RECORD}
          -P ${CMAKE_CURRENT_LIST_DIR}/RemoveInstalled.cmake
  VERBATIM)
