# Extraction of the C++ snippets of the README and of the pages in docs/, shared by the
# configure step that builds them and by the test that checks the built ones are the documents'
# current text.
#
# Every ```cpp block of a document is preceded by a marker that says how it is built:
#   <!-- snippet: program -->   a complete program, compiled as it stands;
#   <!-- snippet: main -->      statements, compiled as the body of main() after
#                                snippet_prelude.h (the headers and a few sample objects).
# A block without a marker, or a marker without a block, is an error.

# zor_snippet_documents(<source-dir> <out-list>): the documents whose snippets are built, as
# paths relative to <source-dir>: README.md, docs/*.md and docs/guide/*.md.
function(zor_snippet_documents iSourceDir oList)
  file(GLOB docs RELATIVE ${iSourceDir} ${iSourceDir}/docs/*.md ${iSourceDir}/docs/guide/*.md)
  list(SORT docs)
  set(${oList} README.md ${docs} PARENT_SCOPE)
endfunction()

# zor_snippet_prefix(<document> <out-prefix>): the name of a document's snippets, tests and
# programs: readme_snippet for README.md, doc_snippet_<path> for a page (docs/guide/typed.md
# gives doc_snippet_guide_typed).
function(zor_snippet_prefix iDocument oPrefix)
  if(iDocument STREQUAL "README.md")
    set(prefix readme_snippet)
  else()
    string(REGEX REPLACE "^docs/" "" name "${iDocument}")
    string(REGEX REPLACE "\\.md$" "" name "${name}")
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" name "${name}")
    set(prefix doc_snippet_${name})
  endif()
  set(${oPrefix} ${prefix} PARENT_SCOPE)
endfunction()

# zor_document_snippets(<source-dir> <document> <out-dir> <out-count> <out-error>)
# Writes <out-dir>/<prefix>_<i>.cpp for i = 1..count, each starting with a #line that points
# back to the document, so a compiler error names the document's line.
function(zor_document_snippets iSourceDir iDocument iOutDir oCount oError)
  zor_snippet_prefix(${iDocument} prefix)
  file(READ ${iSourceDir}/${iDocument} text)
  set(count 0)
  set(error "")
  set(offset 0)   # line number of the start of `rest`, less one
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
      string(APPEND error "${iDocument}:${block_line}: unterminated ```cpp block\n")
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
      set(source "#line ${first_code_line} \"${iDocument}\"\n${code}")
    elseif(kind STREQUAL "main")
      set(source "#include \"snippet_prelude.h\"\nint main() {\n#line ${first_code_line} \"${iDocument}\"\n${code}    return 0;\n}\n")
    else()
      string(APPEND error "${iDocument}:${block_line}: ```cpp block without a <!-- snippet: program|main --> marker on the line above\n")
      continue()
    endif()
    math(EXPR count "${count} + 1")
    file(WRITE ${iOutDir}/${prefix}_${count}.cpp.new "${source}")
    # Rewritten only when it changed, so an unchanged snippet is not rebuilt.
    file(COPY_FILE ${iOutDir}/${prefix}_${count}.cpp.new ${iOutDir}/${prefix}_${count}.cpp ONLY_IF_DIFFERENT)
    file(REMOVE ${iOutDir}/${prefix}_${count}.cpp.new)
  endwhile()
  string(REGEX MATCHALL "<!-- snippet: " markers "${text}")
  list(LENGTH markers marker_count)
  if(NOT marker_count EQUAL count)
    string(APPEND error "${iDocument}: ${marker_count} snippet markers for ${count} marked ```cpp blocks\n")
  endif()
  set(${oCount} ${count} PARENT_SCOPE)
  set(${oError} "${error}" PARENT_SCOPE)
endfunction()
