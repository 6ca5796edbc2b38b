# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a manual page from its template, as roff and gzip-compressed (no name, no time
# stamp, so the package is reproducible). With CLI set, the template's @CLI_USAGE@ and
# @CLI_COMMANDS@ become the program's own usage text and each command's --help text, so
# the page cannot say other than the program does.
#   cmake -D TEMPLATE=... -D ROFF=....1 -D GZIP=gzip [-D CLI=dittaro-cli]
#         -D PROJECT_VERSION=... -D DITTARO_RELEASE_DATE=... (and the template's other
#         values) -P manual_page.cmake

# Text shown as it stands: the characters roff would take as its own escaped, and a dot or
# an apostrophe that starts a line kept from being read as a request.
function(roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE "'" "\\(aq" text "${text}")
  string(REPLACE "`" "\\(ga" text "${text}")
  string(REPLACE "~" "\\(ti" text "${text}")
  string(REPLACE "^" "\\(ha" text "${text}")
  string(REGEX REPLACE "(^|\n)\\." "\\1\\\\&." text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A page's unfilled blocks are set 7 columns in, so lines of the help texts longer than this
# run past an 80-column terminal: they are broken at blanks, an option's description going
# on under its own start, other lines under their first word.
set(help_width 72)

function(wrap_line out line)
  string(LENGTH "${line}" length)
  if(length LESS_EQUAL help_width)
    set(${out} "${line}" PARENT_SCOPE)
    return()
  endif()
  if(line MATCHES "^( *-[^ ]*( [^ ]+)*  +)" OR line MATCHES "^( *usage: )")
    string(LENGTH "${CMAKE_MATCH_1}" hang)
  elseif(line MATCHES "^( *)")
    string(LENGTH "${CMAKE_MATCH_1}" hang)
  endif()
  string(REPEAT " " ${hang} indent)
  string(SUBSTRING "${line}" 0 ${hang} current)
  string(SUBSTRING "${line}" ${hang} -1 rest)
  set(wrapped "")
  set(started FALSE)
  # Word by word, again without lists.
  while(rest MATCHES "^ *([^ ]+)(.*)$")
    set(word "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    string(LENGTH "${current} ${word}" next)
    if(started AND next GREATER help_width)
      string(APPEND wrapped "${current}\n")
      set(current "${indent}${word}")
    elseif(started)
      string(APPEND current " ${word}")
    else()
      string(APPEND current "${word}")
      set(started TRUE)
    endif()
  endwhile()
  set(${out} "${wrapped}${current}" PARENT_SCOPE)
endfunction()

function(wrap_help out text)
  # Line by line without CMake lists, which would split at semicolons and brackets.
  set(result "")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${text}" ${next} -1 text)
    endif()
    wrap_line(line "${line}")
    string(APPEND result "${line}\n")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(cli_help out)
  execute_process(COMMAND ${CLI} ${ARGN}
    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR text STREQUAL "")
    string(JOIN " " arguments ${ARGN})
    message(FATAL_ERROR "dittaro-cli ${arguments} gave no help text (${status}): ${error}")
  endif()
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  # Which program directory a run would use depends on where it runs: the page describes the
  # rule in FILES instead.
  string(REGEX REPLACE "(^|\n)Program directory: [^\n]*\n" "\\1" text "${text}")
  wrap_help(text "${text}")
  roff_literal(text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(CLI)
  execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT usage MATCHES "(^|\n)commands:([^\n]*)")
    message(FATAL_ERROR "dittaro-cli --help lists no commands (${status}): ${usage}")
  endif()
  separate_arguments(commands UNIX_COMMAND "${CMAKE_MATCH_2}")
  cli_help(CLI_USAGE --help)
  set(CLI_COMMANDS "")
  foreach(command IN LISTS commands)
    cli_help(help ${command} --help)
    roff_literal(title "${command}")
    string(APPEND CLI_COMMANDS ".SS ${title}\n.nf\n${help}.fi\n")
    # A help text that points to another ("see 'decode --audio --help'") brings it along.
    execute_process(COMMAND ${CLI} ${command} --help OUTPUT_VARIABLE own)
    string(REGEX MATCHALL "see '${command} --[a-z-]+ --help'" pointers "${own}")
    list(REMOVE_DUPLICATES pointers)
    foreach(pointer IN LISTS pointers)
      string(REGEX REPLACE "^see '${command} (--[a-z-]+) --help'$" "\\1" mode "${pointer}")
      cli_help(help ${command} ${mode} --help)
      roff_literal(title "${command} ${mode}")
      string(APPEND CLI_COMMANDS ".SS ${title}\n.nf\n${help}.fi\n")
    endforeach()
  endforeach()
endif()

file(READ ${TEMPLATE} template)
string(CONFIGURE "${template}" page @ONLY)
file(WRITE ${ROFF} "${page}")
execute_process(COMMAND ${GZIP} -9 -n -c ${ROFF} OUTPUT_FILE ${ROFF}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot compress ${ROFF}")
endif()
