# Removes what `cmake --install` put in place, as the install manifests of
# BUILD_DIR list it, under $DESTDIR when it is set (the manifests leave it
# out, as the install was told it), then the folders that the removal left
# empty, up to the standard folders of a prefix (KEEP: bin, share, share/man,
# ...), which other programs share.
# Usage: cmake -DBUILD_DIR=... -DKEEP=bin,share,... -P RemoveInstalled.cmake

string(REPLACE "," ";" KEEP "${KEEP}")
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

set(folders "")
foreach(path IN LISTS files)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()

# A folder goes when it is empty; then its parent is looked at, until a kept one.
function(is_kept folder result)
  foreach(kept IN LISTS KEEP)
    string(LENGTH "/${kept}" suffix_length)
    string(LENGTH "${folder}" length)
    if(length GREATER_EQUAL suffix_length)
      math(EXPR start "${length} - ${suffix_length}")
      string(SUBSTRING "${folder}" ${start} -1 tail)
      if(tail STREQUAL "/${kept}")
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  while(IS_DIRECTORY "${folder}")
    is_kept("${folder}" kept)
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(kept OR left)
      break()
    endif()
    message(STATUS "Removing ${folder}/")
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
