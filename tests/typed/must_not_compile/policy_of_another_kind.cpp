// A typed list laid over a vector's handle: each typed container takes only its own kind's
// handle, whose policy is written for that kind.
// expect: no matching|cannot convert|no viable
#include "XELZorTypedList.h"
#include "XELZorTypedVector.h"

int main() {
    XELZorVector vectorHandle(4, XELZorTyped::Vector<int*>::Policy());
    XELZorTyped::Vector<int*> vectorView(vectorHandle);
    XELZorList listHandle(XELZorTyped::List<int*>::Policy());
    XELZorTyped::List<int*> listView(listHandle);
#ifdef ZOR_MISUSE
    XELZorTyped::List<int*> wrong(vectorHandle);
#endif
}
