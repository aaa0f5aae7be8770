# The strings that are fetched by their bare numbers (kinds "name" and
# "shared" of the language libraries' texts.tsv) as a table for the
# self-naming language library.
# Usage: cmake -DTEXTS=<texts.tsv> -DOUT=<file.cpp> -P make_names.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TEXTS} all)
string(REPLACE "\\" "<bs>" all "${all}")
string(REPLACE ";" "<sc>" all "${all}")
string(REPLACE "\n" ";" rows "${all}")
set(body "")
foreach(row IN LISTS rows)
  if(row MATCHES "^([0-9]+)\t(name|shared)\t(.+)$")
    set(words "${CMAKE_MATCH_3}")
    set(kind "${CMAKE_MATCH_2}")
    set(number "${CMAKE_MATCH_1}")
    string(REPLACE "<bs>" "\\" words "${words}")
    string(REPLACE "<sc>" ";" words "${words}")
    set(shared FALSE)
    if(kind STREQUAL "shared")
      set(shared TRUE)
    endif()
    string(APPEND body "    {${number}, ${shared}, u\"${words}\"},\n")
  endif()
endforeach()
set(content "// Generated from texts.tsv: the strings fetched by their bare numbers.
#include \"langnames.h\"

const LANGNAME kLangNames[] = {
${body}    {0, FALSE, nullptr},
};
")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUT} "${content}")
