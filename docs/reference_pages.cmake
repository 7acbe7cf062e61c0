# Writes the reference's pages that are kept elsewhere, so each text has one source:
#   fatal_messages.md   tests/FATAL_MESSAGES.md, every fatal message, its file and its test;
#   guide.md            the README's Guide, one page per section (guide_<name>), the
#                       troubleshooting table among them.
# Arguments: -DSOURCE_DIR=<repository> -DOUT=<folder for the pages>
file(MAKE_DIRECTORY ${OUT})

# The README's own anchors and relative links name nothing in the reference: their text stays.
function(zor_reference_text out text)
  string(REGEX REPLACE "\\[([^]\n]*)\\]\\(#[^)\n]*\\)" "\\1" text "${text}")
  string(REGEX REPLACE "\\[([^]\n]*)\\]\\(([^):\n]*)\\)" "\\1 (`\\2`)" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/tests/FATAL_MESSAGES.md fatal)
string(REGEX REPLACE "^# Fatal messages\n" "# Fatal messages {#fatal_messages}\n" fatal "${fatal}")
if(NOT fatal MATCHES "^# Fatal messages \\{#fatal_messages\\}")
  message(FATAL_ERROR "tests/FATAL_MESSAGES.md does not begin with \"# Fatal messages\"")
endif()
zor_reference_text(fatal "${fatal}")
file(WRITE ${OUT}/fatal_messages.md "${fatal}")

file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Guide\n" start)
if(start LESS 0)
  message(FATAL_ERROR "README.md has no \"## Guide\" section")
endif()
string(SUBSTRING "${readme}" ${start} -1 guide)
string(REGEX REPLACE "^\n## Guide\n" "" guide "${guide}")
string(FIND "${guide}" "\n## " end)
if(end GREATER -1)
  string(SUBSTRING "${guide}" 0 ${end} guide)
endif()
# Each "### Title" begins a page; ";" would split the CMake list, so it travels as a marker.
string(REPLACE ";" "@ZOR_SEMICOLON@" guide "${guide}")
string(REGEX REPLACE "\n### " ";### " parts "${guide}")
list(POP_FRONT parts intro)
set(index "# Guide {#guide}\n\n")
foreach(part IN LISTS parts)
  string(REPLACE "@ZOR_SEMICOLON@" ";" part "${part}")
  string(REGEX MATCH "^### ([^\n]*)" title_line "${part}")
  set(title "${CMAKE_MATCH_1}")
  string(TOLOWER "${title}" id)
  string(REGEX REPLACE "[^a-z0-9]+" "_" id "${id}")
  string(REGEX REPLACE "^_|_$" "" id "${id}")
  string(REGEX REPLACE "^### [^\n]*\n" "" body "${part}")
  zor_reference_text(body "${body}")
  file(WRITE ${OUT}/guide_${id}.md "# ${title} {#guide_${id}}\n${body}\n")
  string(APPEND index "- \\subpage guide_${id}\n")
endforeach()
string(REPLACE "@ZOR_SEMICOLON@" ";" intro "${intro}")
zor_reference_text(intro "${intro}")
file(WRITE ${OUT}/guide.md "${index}\n${intro}\n")
