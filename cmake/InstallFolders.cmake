# The folders that an install puts files in, and a record of those it made.
# Each component's first install rule is velk_record_new_folders(COMPONENT):
# it appends to BUILD/install_folders.txt every folder of the prefix that is
# not there yet, so that the uninstall target removes exactly the folders the
# install made (when they are left empty) and keeps those that were there
# before, such as /usr/share/man/man1. A line is "DESTDIR<TAB>folder": an
# uninstall only looks at the lines of its own DESTDIR, so CPack's staging
# installs never name a folder of the real system.

set(VELK_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
set(VELK_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
set(VELK_FISH_COMPLETION_DIR ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
set(VELK_INSTALL_FOLDER_RECORD ${PROJECT_BINARY_DIR}/install_folders.txt)
# Every folder a source install writes into, the prefix's own ones included.
set(_velk_install_folders
    ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
    ${VELK_BASH_COMPLETION_DIR} ${VELK_ZSH_COMPLETION_DIR} ${VELK_FISH_COMPLETION_DIR})

function(velk_record_new_folders component)
  install(CODE "
    set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(_made \"\")
    foreach(_folder ${_velk_install_folders})
      while(NOT _folder STREQUAL \"\" AND NOT _folder STREQUAL \"/\")
        if(NOT IS_DIRECTORY \"\${_root}/\${_folder}\")
          string(APPEND _made \"\$ENV{DESTDIR}\\t\${CMAKE_INSTALL_PREFIX}/\${_folder}\\n\")
        endif()
        get_filename_component(_folder \"\${_folder}\" DIRECTORY)
      endwhile()
    endforeach()
    if(NOT IS_DIRECTORY \"\${_root}\")
      string(APPEND _made \"\$ENV{DESTDIR}\\t\${CMAKE_INSTALL_PREFIX}\\n\")
    endif()
    file(APPEND \"${VELK_INSTALL_FOLDER_RECORD}\" \"\${_made}\")"
    COMPONENT ${component})
endfunction()
