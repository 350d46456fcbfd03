cmake_minimum_required(VERSION 3.25)

# Turns the message catalogues of po/ into a C++ table, run as a script at
# build time:
#   cmake -DPO_DIR=po -DLANGUAGES="ru" -DOUTPUT=file.cpp -P message_catalogue.cmake
# Each po/LANG.po is read as gettext's msgfmt reads it (msgctxt, msgid and
# msgstr with continued strings; comments; fuzzy entries and empty
# translations left out) and checked against the template po/vantorel.pot:
# a text of the template without an entry, or an entry the template lacks,
# fails the build. Strings keep their C escapes, which C++ reads alike; the
# program's texts are Windows-1251, so every string goes through cp1251() at
# compile time, which refuses a character outside ASCII and Cyrillic.

# The entries of one .po file as two lists, ids and texts (strings as
# written between the quotes, continuation lines joined).
function(read_po path out_ids out_texts)
  file(READ "${path}" content)
  # List separators and brackets inside texts must survive CMake's lists.
  string(REPLACE ";" "@SEMICOLON@" content "${content}")
  string(REPLACE "[" "@OPEN@" content "${content}")
  string(REPLACE "]" "@CLOSE@" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  list(APPEND lines "")
  set(ids)
  set(texts)
  set(field "")
  set(id "")
  set(text "")
  set(fuzzy OFF)
  set(have OFF)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^#,.*fuzzy")
      set(fuzzy ON)
      continue()
    endif()
    if(line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^(msgctxt|msgid|msgstr) +\"(.*)\"[ \t]*$")
      if(CMAKE_MATCH_1 STREQUAL "msgctxt" OR (CMAKE_MATCH_1 STREQUAL "msgid" AND have))
        message(FATAL_ERROR "${path}:${number}: an entry starts before the last one ended (a blank line between entries)")
      endif()
      set(field "${CMAKE_MATCH_1}")
      if(field STREQUAL "msgid")
        set(id "${CMAKE_MATCH_2}")
        set(have ON)
      elseif(field STREQUAL "msgstr")
        set(text "${CMAKE_MATCH_2}")
      endif()
      continue()
    endif()
    if(line MATCHES "^\"(.*)\"[ \t]*$")
      if(field STREQUAL "msgid")
        string(APPEND id "${CMAKE_MATCH_1}")
      elseif(field STREQUAL "msgstr")
        string(APPEND text "${CMAKE_MATCH_1}")
      elseif(field STREQUAL "")
        message(FATAL_ERROR "${path}:${number}: a string outside any entry")
      endif()
      continue()
    endif()
    if(line MATCHES "^[ \t]*$")
      if(have AND NOT id STREQUAL "" AND NOT fuzzy)
        list(APPEND ids "${id}")
        list(APPEND texts "${text}")
      endif()
      set(field "")
      set(id "")
      set(text "")
      set(fuzzy OFF)
      set(have OFF)
      continue()
    endif()
    message(FATAL_ERROR "${path}:${number}: not a line of a message catalogue: ${line}")
  endforeach()
  set(${out_ids} "${ids}" PARENT_SCOPE)
  set(${out_texts} "${texts}" PARENT_SCOPE)
endfunction()

# A string as it was written, with the placeholders taken back out.
function(restore value out)
  string(REPLACE "@SEMICOLON@" ";" value "${value}")
  string(REPLACE "@OPEN@" "[" value "${value}")
  string(REPLACE "@CLOSE@" "]" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

read_po("${PO_DIR}/vantorel.pot" template_ids template_texts)
set(body "")
set(tables "")
set(index 0)
foreach(language IN LISTS LANGUAGES)
  read_po("${PO_DIR}/${language}.po" ids texts)
  foreach(id IN LISTS ids)
    if(NOT id IN_LIST template_ids)
      restore("${id}" shown)
      message(FATAL_ERROR "${PO_DIR}/${language}.po: \"${shown}\" is not a text of po/vantorel.pot")
    endif()
  endforeach()
  foreach(id IN LISTS template_ids)
    if(NOT id IN_LIST ids)
      restore("${id}" shown)
      message(FATAL_ERROR "${PO_DIR}/${language}.po: no entry for \"${shown}\" of po/vantorel.pot")
    endif()
  endforeach()
  set(entries "")
  set(count 0)
  list(LENGTH ids total)
  if(total GREATER 0)
    math(EXPR last "${total} - 1")
    foreach(i RANGE ${last})
      list(GET ids ${i} id)
      list(GET texts ${i} text)
      if(text STREQUAL "")
        continue()
      endif()
      restore("${id}" id)
      restore("${text}" text)
      string(APPEND body "constexpr auto kId${index} = cp1251(u8\"${id}\");\n")
      string(APPEND body "constexpr auto kText${index} = cp1251(u8\"${text}\");\n")
      string(APPEND entries "    {kId${index}.c_str(), kText${index}.c_str()},\n")
      math(EXPR index "${index} + 1")
      math(EXPR count "${count} + 1")
    endforeach()
  endif()
  if(count EQUAL 0)
    string(APPEND entries "    {\"\", \"\"},\n")
  endif()
  string(APPEND body "const CatalogueEntry kEntries_${language}[] = {\n${entries}};\n")
  string(APPEND tables "    {\"${language}\", kEntries_${language}, ${count}},\n")
endforeach()

set(ids_body "")
foreach(id IN LISTS template_ids)
  restore("${id}" id)
  string(APPEND ids_body "constexpr auto kTemplate${index} = cp1251(u8\"${id}\");\n")
  string(APPEND template_list "    kTemplate${index}.c_str(),\n")
  math(EXPR index "${index} + 1")
endforeach()
list(LENGTH template_ids template_count)

set(source "// Made from the message catalogues of po/ when the program is built; not to be edited.
#include \"app/message_catalogue.h\"

#include \"app/cp1251.h\"

namespace {
${body}${ids_body}}  // namespace

const Catalogue kCatalogues[] = {
${tables}};
const size_t kCatalogueCount = sizeof kCatalogues / sizeof kCatalogues[0];

const char* const kTemplateTexts[] = {
${template_list}};
const size_t kTemplateTextCount = ${template_count};
")

# Written only when it changed, so that a build after a touch of the
# catalogues recompiles nothing that did not change.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
