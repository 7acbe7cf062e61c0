# Writes the reference's pages into one folder, each from its one source:
#   docs/*.md, docs/guide/*.md   these pages (docs/mainpage.md the main page, guide/ the Guide),
#                                as docs/... below the folder;
#   fatal_messages.md            tests/FATAL_MESSAGES.md, every fatal message, its file and its test;
#   readme_<id>.md               the README's sections the pages link to (the porting table, the
#                                table of what is fatal, the environment switches, the build
#                                options), each a page of its own.
# Links are rewritten for Doxygen: one to a README section or to tests/FATAL_MESSAGES.md becomes
# a reference to its page, one to another page stays (Doxygen resolves it), and one to anything
# else (a source file, the benchmark report) keeps only its text and the path.
# Arguments: -DSOURCE_DIR=<repository> -DOUT=<folder for the pages>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/docs/guide)

# The README's sections that become pages: anchor, page id, title.
set(zor_readme_pages
  "from-std-to-typed-to-untyped|porting|From std to typed to untyped"
  "what-is-fatal|fatal_table|What is fatal"
  "environment-switches|switches|Environment switches"
  "build-options|build_options|Build options")

# zor_reference_text(<out> <text> <document>): <text> of <document> (a path from the
# repository root) with its links rewritten.
function(zor_reference_text out text document)
  get_filename_component(dir "${document}" DIRECTORY)
  string(REGEX MATCHALL "\\[[^]]+\\]\\([^)\n]*\\)" links "${text}")
  list(REMOVE_DUPLICATES links)
  foreach(link IN LISTS links)
    string(REGEX MATCH "^\\[([^]]+)\\]\\(([^)\n]*)\\)$" _ "${link}")
    # A label over two lines ends Doxygen's markdown link: the reference gets it on one.
    string(REPLACE "\n" " " label "${CMAKE_MATCH_1}")
    set(target "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "#.*" "" path "${target}")
    string(REGEX MATCH "#(.*)" _ "${target}")
    set(anchor "${CMAKE_MATCH_1}")
    if(path STREQUAL "")
      set(resolved "${document}")
    elseif(target MATCHES "^[a-z]+:")
      set(resolved "")
    else()
      cmake_path(SET resolved NORMALIZE "${dir}/${path}")
      if(dir STREQUAL "")
        cmake_path(SET resolved NORMALIZE "${path}")
      endif()
    endif()
    set(replacement "${label} (`${target}`)")
    if(target MATCHES "^[a-z]+:")
      set(replacement "[${label}](${target})")
    elseif(resolved STREQUAL "README.md")
      set(replacement "${label}")
      foreach(entry IN LISTS zor_readme_pages)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 a)
        list(GET entry 1 id)
        if(anchor STREQUAL a)
          set(replacement "@ref readme_${id} \"${label}\"")
        endif()
      endforeach()
    elseif(resolved STREQUAL "tests/FATAL_MESSAGES.md")
      set(replacement "@ref fatal_messages \"${label}\"")
    elseif(resolved MATCHES "^docs/(guide/)?[^/]*\\.md$" AND anchor STREQUAL "")
      # Another page: written below the same folder, so the relative link still holds.
      cmake_path(RELATIVE_PATH resolved BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE relative)
      set(replacement "[${label}](${relative})")
    elseif(resolved MATCHES "^docs/(guide/)?[^/]*\\.md$")
      set(replacement "${label}")
    endif()
    string(REPLACE "${link}" "${replacement}" text "${text}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The pages of docs/.
file(GLOB pages RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/docs/*.md ${SOURCE_DIR}/docs/guide/*.md)
foreach(page IN LISTS pages)
  file(READ ${SOURCE_DIR}/${page} text)
  zor_reference_text(text "${text}" ${page})
  file(WRITE ${OUT}/${page} "${text}")
endforeach()

# The list of every fatal message.
file(READ ${SOURCE_DIR}/tests/FATAL_MESSAGES.md fatal)
string(REGEX REPLACE "^# Fatal messages\n" "# Fatal messages {#fatal_messages}\n" fatal "${fatal}")
if(NOT fatal MATCHES "^# Fatal messages \\{#fatal_messages\\}")
  message(FATAL_ERROR "tests/FATAL_MESSAGES.md does not begin with \"# Fatal messages\"")
endif()
zor_reference_text(fatal "${fatal}" tests/FATAL_MESSAGES.md)
file(WRITE ${OUT}/fatal_messages.md "${fatal}")

# The README's sections.
file(READ ${SOURCE_DIR}/README.md readme)
foreach(entry IN LISTS zor_readme_pages)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 1 id)
  list(GET entry 2 title)
  string(FIND "${readme}" "\n## ${title}\n" start)
  if(start LESS 0)
    message(FATAL_ERROR "README.md has no \"## ${title}\" section")
  endif()
  string(LENGTH "\n## ${title}\n" heading)
  math(EXPR start "${start} + ${heading}")
  string(SUBSTRING "${readme}" ${start} -1 section)
  string(FIND "${section}" "\n## " end)
  if(end GREATER -1)
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  zor_reference_text(section "${section}" README.md)
  file(WRITE ${OUT}/readme_${id}.md "# ${title} {#readme_${id}}\n${section}\n")
endforeach()
