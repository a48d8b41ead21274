# Install rules for the man pages, the shell completions and the Debian
# documentation files, and the CPack settings that turn each group of install
# components into its own Debian package: velk-cli (components cli and
# cli-debian) and, when it is built, velk-devd (devd and devd-debian).
#
# The *-debian components hold what only a Debian package needs (copyright,
# changelog, lintian overrides). They are left out of `cmake --install`, with
# or without --component cli, so that a source install under /usr/local holds
# the program, its man page and its completions and nothing else.

set(VELK_MAINTAINER "velk maintainers <maintainers@users.noreply.c-seed-bffbcd03.example>"
    CACHE STRING "Maintainer field of the Debian packages")
set(VELK_DEB_REVISION 1 CACHE STRING "Debian revision of the packages")
set(VELK_DEB_DISTRIBUTION unstable)
# The changelog entry is dated by this text, not by the build time, so that
# two builds of one version give the same package.
set(VELK_DEB_DATE "Sun, 20 Dec 2026 06:00:00 +0000")

find_program(GZIP_EXECUTABLE gzip REQUIRED)

set(_pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(_pkg_out ${PROJECT_BINARY_DIR}/packaging)

# gzip -n keeps names and times out of the archive, so the bytes depend only
# on the source; Debian wants man pages and changelogs compressed with -9.
function(velk_gzip target source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_EXECUTABLE} -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# Documentation files that Debian requires of every binary package.
function(velk_package_docs package component)
  set(VELK_DEB_PACKAGE ${package})
  configure_file(${_pkg_src}/changelog.Debian.in ${_pkg_out}/${package}/changelog.Debian @ONLY)
  velk_gzip(${package}-changelog ${_pkg_out}/${package}/changelog.Debian
            ${_pkg_out}/${package}/changelog.Debian.gz)
  install(FILES ${_pkg_src}/copyright ${_pkg_out}/${package}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# A man page states the version, so it is filled in from PROJECT_VERSION;
# each states its program's limits as well, written in from its constants
# at build time (velk-commands constants, velk-devd-table limits).
function(velk_man_page program component)
  if(program STREQUAL velk-cli)
    configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${_pkg_out}/${program}.1.versioned @ONLY)
    add_custom_command(OUTPUT ${_pkg_out}/${program}.1
      COMMAND velk-commands constants ${_pkg_out}/${program}.1.versioned > ${_pkg_out}/${program}.1
      DEPENDS velk-commands ${_pkg_out}/${program}.1.versioned
      VERBATIM)
  else()
    velk_devd_man_page(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${_pkg_out}/${program}.1)
  endif()
  velk_gzip(${program}-man ${_pkg_out}/${program}.1 ${_pkg_out}/${program}.1.gz)
  install(FILES ${_pkg_out}/${program}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

# The completions go where Debian's bash-completion, zsh and fish look for
# those that packages ship (InstallFolders.cmake names the folders).
set(_completion_dir ${PROJECT_SOURCE_DIR}/completion)

# The compiler's version notes in .comment are of no use in a package, and
# strip keeps them; Debian's packages go without.
function(velk_drop_comment_section program component)
  set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}")
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${file}\"
                                RESULT_VARIABLE status)
                if(NOT status EQUAL 0)
                  message(FATAL_ERROR \"objcopy failed on ${file}\")
                endif()"
          COMPONENT ${component})
endfunction()

# Each override says why in packaging/PACKAGE.lintian-overrides.
function(velk_lintian_overrides package component)
  install(FILES ${_pkg_src}/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

velk_man_page(velk-cli cli)
velk_drop_comment_section(velk-cli cli)
# velk-cli's completions are written by the build from the command table (tools/).
install(FILES ${VELK_COMPLETION_DIR}/velk-cli DESTINATION ${VELK_BASH_COMPLETION_DIR} COMPONENT cli)
install(FILES ${VELK_COMPLETION_DIR}/_velk-cli DESTINATION ${VELK_ZSH_COMPLETION_DIR} COMPONENT cli)
install(FILES ${VELK_COMPLETION_DIR}/velk-cli.fish DESTINATION ${VELK_FISH_COMPLETION_DIR} COMPONENT cli)
velk_lintian_overrides(velk-cli cli-debian)
velk_package_docs(velk-cli cli-debian)

set(CPACK_COMPONENTS_ALL cli cli-debian)
if(TARGET velk-devd)
  velk_man_page(velk-devd devd)
  velk_drop_comment_section(velk-devd devd)
  install(FILES ${_completion_dir}/velk-devd DESTINATION ${VELK_BASH_COMPLETION_DIR} COMPONENT devd)
  velk_lintian_overrides(velk-devd devd-debian)
  velk_package_docs(velk-devd devd-debian)
  list(APPEND CPACK_COMPONENTS_ALL devd devd-debian)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velk-cli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELK_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELK_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# CPack puts the package-wide summary in front of every component's
# description unless the summary is CPack's own default text; each
# description below begins with its package's synopsis, so keep the default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME velk-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS curl)
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS ca-certificates)
set(CPACK_DEBIAN_CLI_DESCRIPTION
"command-line client of the velk deals daemon
velk-cli talks to velk, the deals module of the korvane deal service,
over its REST interface. Sellers and customers use it from a shell or a
script to look up accounts by bitcoin address (status, profile, rating,
received feedback), to update their own account data under a bitcoin
signature, and to create, show, complete, cancel and rate escrow deals.
.
The client keeps no state and reads no files: every run sends one or two
HTTP requests through curl, prints the answer and reports it in its exit
code. Help screens are available in English and Russian.")

set(CPACK_DEBIAN_DEVD_PACKAGE_NAME velk-devd)
set(CPACK_DEBIAN_DEVD_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEVD_DESCRIPTION
"local stand-in for the velk deals daemon
velk-devd answers the REST interface that velk-cli speaks, keeping
accounts and deals in memory (or in a state file), so that the client can
be tried and integrated without the real service. It listens on the
loopback address by default and verifies no bitcoin signature: it is a
development tool, not a deals service.")

include(CPack)
# One package per group; the package variables above are named by the group.
foreach(package cli devd)
  if(${package} IN_LIST CPACK_COMPONENTS_ALL)
    cpack_add_component_group(${package})
    cpack_add_component(${package} GROUP ${package})
    cpack_add_component(${package}-debian GROUP ${package})
  endif()
endforeach()
