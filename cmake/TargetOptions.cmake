# How every target of the project is compiled and linked: the warnings, and
# the sanitizer, fuzzer or hardening options that the build asks for. Each
# target calls velk_target_options(); no folder sets options of its own on
# another folder's targets.

function(velk_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VELK_SANITIZE OR VELK_FUZZ)
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  else()
    # The hardening Debian builds its packages with.
    target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat -Werror=format-security
      $<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>:-D_FORTIFY_SOURCE=2>)
    target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
  endif()
  if(VELK_FUZZ)
    # Coverage feedback from all the code under test, not only from the fuzz
    # targets; those add -fsanitize=fuzzer, which brings the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
