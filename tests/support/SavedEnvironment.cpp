/*
 * Records each named variable's presence and value on construction; on destruction sets each back
 * to its old value or unsets it.
 */
#include "SavedEnvironment.h"

namespace tovaq::test {

SavedEnvironment::SavedEnvironment(std::initializer_list<const char *> names)
{
    for (const char *name : names)
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
}

SavedEnvironment::~SavedEnvironment()
{
    for (const Saved &s : m_saved) {
        if (s.set)
            qputenv(s.name, s.value);
        else
            qunsetenv(s.name);
    }
}

} // namespace tovaq::test
