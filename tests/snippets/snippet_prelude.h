// What the documents' statement snippets ("<!-- snippet: main -->" in README.md and docs/) are
// compiled with: every public header and the sample objects they use. Each becomes the body of
// main().
#ifndef SNIPPET_PRELUDE_H
#define SNIPPET_PRELUDE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "XELZor.h"
#include "XELZorStd.h"
#include "XELZorTyped.h"

// Objects whose addresses the snippets store.
inline int alice, bob, carol, a, b, ada, ken, brian, thirty_six, forty, plan9, go;

// What a snippet does with an element, or with a key and a value.
inline void use(void*) {}
inline void use(void*, void*) {}

#endif
