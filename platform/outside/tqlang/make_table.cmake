# Turns texts.tsv into the string table of one language library.
# Usage: cmake -DTEXTS=<texts.tsv> -DCODE=<language code> -DMARK=<mark>
#              -DOUT=<file.cpp> -P make_table.cmake
#
# Each row is: number, kind, text. The text is a C string body (escapes as in
# C, no raw quotes). Kinds:
#   text    a visible text: number OR code, with the library's mark in front;
#   name    fetched by the bare number, the same in every library;
#   shared  the same text at the bare number and at number OR code.
# A number already given (a name shadows a visible text of the same number
# in the library of code 0) is not given again.
cmake_minimum_required(VERSION 3.25)
# Backslashes and semicolons are kept out of the way of CMake's lists while
# the file is split into rows.
file(READ ${TEXTS} all)
string(REPLACE "\\" "<bs>" all "${all}")
string(REPLACE ";" "<sc>" all "${all}")
string(REPLACE "\n" ";" rows "${all}")
set(body "")
set(seen "")
set(lineNo 0)
foreach(row IN LISTS rows)
  math(EXPR lineNo "${lineNo} + 1")
  if(row MATCHES "^#" OR row STREQUAL "")
    continue()
  endif()
  if(NOT row MATCHES "^([0-9]+)\t(text|name|shared)\t(.+)$")
    message(FATAL_ERROR "${TEXTS}:${lineNo}: not a row of number, kind and text")
  endif()
  set(number ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_2})
  set(words "${CMAKE_MATCH_3}")
  string(REPLACE "<bs>" "\\" words "${words}")
  string(REPLACE "<sc>" ";" words "${words}")
  set(ids "")
  if(kind STREQUAL "text")
    math(EXPR id "${number} | ${CODE}")
    list(APPEND ids ${id})
    set(words "${MARK} ${words}")
  else()
    list(APPEND ids ${number})
    if(kind STREQUAL "shared")
      math(EXPR id "${number} | ${CODE}")
      list(APPEND ids ${id})
    endif()
  endif()
  foreach(id IN LISTS ids)
    if(NOT id IN_LIST seen)
      list(APPEND seen ${id})
      string(APPEND body "    {${id}, u\"${words}\"},\n")
    endif()
  endforeach()
endforeach()
set(content "// Generated from texts.tsv for the language code ${CODE}.
#include \"windows.h\"

extern \"C\" DECLSPEC_EXPORT const WINPLAT_STRING WinplatStringTable[] = {
${body}    {0, nullptr},
};
")
# Rewritten only when it changes, so that an unchanged table is not rebuilt.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUT} "${content}")
