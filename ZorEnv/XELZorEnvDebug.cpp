// The debug-object module "ZorEnv": class "XELZorEnvDebug", made through the module's C entry
// point, answers the library's debug questions from the environment at every call:
//   ZORENV_DEBUG   the debug level (an integer; 0 when unset or not a number)
//   ZORENV_RIG     the test-harness level (likewise)
//   ZORENV_ACTIVE  comma-separated names of the active features
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "XELZorEnv.h"

#if defined(_WIN32)
#    define ZORENV_ENTRY __declspec(dllexport)
#else
#    define ZORENV_ENTRY __attribute__((visibility("default")))
#endif

namespace {

// The whole value of iName as an int; 0 when unset, empty, not a number or out of range.
int IntegerFromEnv(const char* iName) {
    const char* value = std::getenv(iName);
    if (value == nullptr || *value == '\0') return 0;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value, &end, 10);
    if (errno != 0 || *end != '\0' || number < INT_MIN || number > INT_MAX) return 0;
    return static_cast<int>(number);
}

// Non-zero when iName is one of the comma-separated items of iList.
int ListHolds(const char* iList, const char* iName) {
    const std::size_t length = std::strlen(iName);
    if (length == 0) return 0;
    for (const char* item = iList;;) {
        const char* comma = std::strchr(item, ',');
        const std::size_t itemLength = comma ? static_cast<std::size_t>(comma - item) : std::strlen(item);
        if (itemLength == length && std::strncmp(item, iName, length) == 0) return 1;
        if (!comma) return 0;
        item = comma + 1;
    }
}

// The library releases this object through an XELZorEnv*, which has no virtual destructor:
// this class must add no data member and keep its trivial destructor (checked below).
class XELZorEnvDebug final : public XELZorEnv {
public:
    int getDebug() override { return IntegerFromEnv("ZORENV_DEBUG"); }
    int getRig() override { return IntegerFromEnv("ZORENV_RIG"); }
    int IsActive(const char* iName) override {
        const char* active = std::getenv("ZORENV_ACTIVE");
        return (active && iName) ? ListHolds(active, iName) : 0;
    }
};

static_assert(sizeof(XELZorEnvDebug) == sizeof(XELZorEnv), "XELZorEnvDebug must add no data member");
static_assert(std::is_trivially_destructible<XELZorEnvDebug>::value, "XELZorEnvDebug must keep a trivial destructor");

}  // namespace

// The module's entry point for the host: a new object of class iClassName, or null.
extern "C" ZORENV_ENTRY void* XELCreateObject(const char* iClassName) {
    if (iClassName && std::strcmp(iClassName, "XELZorEnvDebug") == 0)
        return static_cast<XELZorEnv*>(new XELZorEnvDebug);
    return nullptr;
}
