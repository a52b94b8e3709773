# Writes one string per GUI source file: its modification time as
# "Www Mmm dd hh:mm:ss yyyy" (local time, day padded with a blank). A changed
# GUI source makes older definition caches stale without the compiler's date.
#   -DOUT=<file> -DSOURCES=<list separated by |>
cmake_policy(SET CMP0007 NEW)
string(REPLACE "|" ";" files "${SOURCES}")
list(REMOVE_ITEM files "")
list(SORT files)
set(text "// Generated from the modification times of the GUI sources.\n")
foreach(file IN LISTS files)
  file(TIMESTAMP "${file}" stamp "%a %b %d %H:%M:%S %Y")
  string(REGEX REPLACE "^([A-Za-z]+ [A-Za-z]+ )0" "\\1 " stamp "${stamp}")
  string(APPEND text "\"${stamp}\",\n")
endforeach()
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
