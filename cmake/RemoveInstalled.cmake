# Removes what `cmake --install` put in place, as the install manifests of
# BUILD_DIR list it, under $DESTDIR when it is set (the manifests leave it
# out, as the install was told it), then the folders that the install made
# (RECORD, written by the install: see InstallFolders.cmake) and that the
# removal left empty. A folder that was there before the install stays.
# Usage: cmake -DBUILD_DIR=... -DRECORD=... -P RemoveInstalled.cmake

file(GLOB manifests "${BUILD_DIR}/install_manifest*.txt")
if(NOT manifests)
  message(STATUS "Nothing to uninstall: no install manifest in ${BUILD_DIR}")
  return()
endif()

set(files "")
foreach(manifest IN LISTS manifests)
  file(STRINGS "${manifest}" listed)
  foreach(path IN LISTS listed)
    list(APPEND files "$ENV{DESTDIR}${path}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES files)

foreach(path IN LISTS files)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()

# The made folders of this DESTDIR, the deepest first, so that a parent is
# looked at once its children are gone.
set(folders "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" lines)
  set(others "")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "\t" tab)
    string(SUBSTRING "${line}" 0 ${tab} destdir)
    math(EXPR start "${tab} + 1")
    string(SUBSTRING "${line}" ${start} -1 folder)
    if(destdir STREQUAL "$ENV{DESTDIR}")
      list(APPEND folders "$ENV{DESTDIR}${folder}")
    else()
      string(APPEND others "${line}\n")
    endif()
  endforeach()
  # This install is undone: only the other DESTDIRs' lines stay on record.
  file(WRITE "${RECORD}" "${others}")
  list(REMOVE_DUPLICATES folders)
  list(SORT folders ORDER DESCENDING)
endif()
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}/")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
