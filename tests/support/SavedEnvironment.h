#pragma once

#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace tovaq::test {

// Puts the named environment variables back as they were when it was made:
// set to their old value, or unset if they were not set.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char *> names);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment &) = delete;
    SavedEnvironment &operator=(const SavedEnvironment &) = delete;

private:
    struct Saved {
        const char *name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

} // namespace tovaq::test
