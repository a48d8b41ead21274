# Writes velk-devd's man page from its template at build time: each
# "@NAME@" of it by the figure of that name (velk-devd-table limits, one
# NAME<TAB>TEXT a line), and "@PROJECT_VERSION@" by the version. A
# placeholder that names no figure fails the build.
#   cmake -DTEMPLATE=... -DFIGURES=... -DOUTPUT=... -DPROJECT_VERSION=... -P ManPage.cmake
file(STRINGS ${FIGURES} lines)
foreach(line IN LISTS lines)
  string(FIND "${line}" "\t" tab)
  string(SUBSTRING "${line}" 0 ${tab} name)
  math(EXPR from "${tab} + 1")
  string(SUBSTRING "${line}" ${from} -1 text)
  set(${name} "${text}")
endforeach()
file(READ ${TEMPLATE} page)
string(REGEX MATCHALL "@[A-Za-z_]+@" placeholders "${page}")
foreach(placeholder IN LISTS placeholders)
  string(REGEX REPLACE "@(.*)@" "\\1" name "${placeholder}")
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${TEMPLATE}: ${placeholder} names no figure of velk-devd-table limits")
  endif()
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
