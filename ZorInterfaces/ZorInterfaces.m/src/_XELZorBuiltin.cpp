// _XELZorBuiltin: the built-in functions' addresses as other modules see them. This source
// defines none of them and is built without link-time optimisation, so each entry is a
// relocation against the exported symbol, which the dynamic linker resolves as it does for
// every other module.
#include "_XELZorBuiltin.h"

const _XELZorBuiltins _XELZorSeenBuiltins = {
    XELZorMemAlloc,    XELZorMemFree,      XELZorMemStore, XELZorMemNothing,   XELZorMemGet,
    XELZorPointerHash, XELZorPointerEqual, XELZorPairHash, XELZorPairKeyEqual, XELZorPairEqual,
};
