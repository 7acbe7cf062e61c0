// XELZorTyped::List: a list of borrowed pointers (the list owns none of them), walked both
// ways, with insertion and erasure at a position.
#include <cstdio>

#include "XELZorTypedList.h"

namespace {

struct Task {
    const char* name;
    int minutes;
};

}  // namespace

int main() {
    Task wake{"wake", 5}, coffee{"coffee", 10}, mail{"mail", 20}, code{"code", 120};
    XELZorTyped::List<Task*> day;
    day.push_back(&coffee);
    day.push_back(&code);
    day.push_front(&wake);
    auto at = day.insert(--day.end(), &mail);  // before the last task
    std::printf("list (%zu):", day.size());
    for (Task* t : day) std::printf(" %s", t->name);
    day.erase(at);
    std::printf("\nwithout %s, backwards:", mail.name);
    for (auto it = day.end(); it != day.begin();) std::printf(" %s", (*--it)->name);
    int total = 0;
    for (Task* t : day) total += t->minutes;
    std::printf("\ntotal %d minutes\n", total);
}
