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
  endforeach()
endif()

file(READ ${TEMPLATE} template)
string(CONFIGURE "${template}" page @ONLY)
file(WRITE ${ROFF} "${page}")
execute_process(COMMAND ${GZIP} -9 -n -c ${ROFF} OUTPUT_FILE ${ROFF}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot compress ${ROFF}")
endif()
