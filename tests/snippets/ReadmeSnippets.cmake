# Extraction of the README's C++ snippets, shared by the configure step that builds them and
# by the test that checks the built ones are the README's current text.
#
# Every ```cpp block of the README is preceded by a marker that says how it is built:
#   <!-- snippet: program -->   a complete program, compiled as it stands;
#   <!-- snippet: main -->      statements, compiled as the body of main() after
#                                snippet_prelude.h (the headers and a few sample objects).
# A block without a marker, or a marker without a block, is an error.

# zor_readme_snippets(<readme> <out-dir> <out-count> <out-error>)
# Writes <out-dir>/readme_snippet_<i>.cpp for i = 1..count, each starting with a #line that
# points back to the README, so a compiler error names the README's line.
function(zor_readme_snippets iReadme iOutDir oCount oError)
  file(READ ${iReadme} text)
  set(count 0)
  set(error "")
  set(offset 0)   # README line number of the start of `rest`, less one
  set(rest "${text}")
  while(TRUE)
    string(FIND "${rest}" "```cpp\n" block)
    if(block EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${block} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines lines_before)
    math(EXPR block_line "${offset} + ${lines_before} + 1")
    # The marker must stand on the line just above the fence.
    set(kind "")
    string(FIND "${before}" "<!-- snippet: " marker REVERSE)
    if(NOT marker EQUAL -1)
      string(SUBSTRING "${before}" ${marker} -1 marker_text)
      if(marker_text MATCHES "^<!-- snippet: ([a-z]+) -->\n$")
        set(kind ${CMAKE_MATCH_1})
      endif()
    endif()
    math(EXPR code_start "${block} + 7")
    string(SUBSTRING "${rest}" ${code_start} -1 rest)
    string(FIND "${rest}" "\n```" close)
    if(close EQUAL -1)
      string(APPEND error "README.md:${block_line}: unterminated ```cpp block\n")
      break()
    endif()
    math(EXPR close_len "${close} + 1")
    string(SUBSTRING "${rest}" 0 ${close_len} code)
    math(EXPR after "${close} + 4")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    string(REGEX MATCHALL "\n" newlines "${code}")
    list(LENGTH newlines code_lines)
    math(EXPR offset "${block_line} + ${code_lines}")
    math(EXPR first_code_line "${block_line} + 1")

    if(kind STREQUAL "program")
      set(source "#line ${first_code_line} \"README.md\"\n${code}")
    elseif(kind STREQUAL "main")
      set(source "#include \"snippet_prelude.h\"\nint main() {\n#line ${first_code_line} \"README.md\"\n${code}    return 0;\n}\n")
    else()
      string(APPEND error "README.md:${block_line}: ```cpp block without a <!-- snippet: program|main --> marker on the line above\n")
      continue()
    endif()
    math(EXPR count "${count} + 1")
    file(WRITE ${iOutDir}/readme_snippet_${count}.cpp.new "${source}")
    # Rewritten only when it changed, so an unchanged snippet is not rebuilt.
    file(COPY_FILE ${iOutDir}/readme_snippet_${count}.cpp.new ${iOutDir}/readme_snippet_${count}.cpp ONLY_IF_DIFFERENT)
    file(REMOVE ${iOutDir}/readme_snippet_${count}.cpp.new)
  endwhile()
  string(REGEX MATCHALL "<!-- snippet: " markers "${text}")
  list(LENGTH markers marker_count)
  if(NOT marker_count EQUAL count)
    string(APPEND error "README.md: ${marker_count} snippet markers for ${count} marked ```cpp blocks\n")
  endif()
  set(${oCount} ${count} PARENT_SCOPE)
  set(${oError} "${error}" PARENT_SCOPE)
endfunction()
