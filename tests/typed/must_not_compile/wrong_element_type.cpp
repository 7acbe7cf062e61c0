// A pointer of another type put into a typed list of borrowed pointers.
// expect: no matching|cannot convert|no viable
#include "XELZorTypedList.h"

struct Widget {};
struct Gadget {};

int main() {
    XELZorTyped::List<Widget*> widgets;
    Widget w;
    widgets.push_back(&w);
#ifdef ZOR_MISUSE
    Gadget g;
    widgets.push_back(&g);
#endif
}
