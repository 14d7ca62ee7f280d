#pragma once

#include <QTemporaryDir>

namespace tovaq::test {

// What each test binary's main does around its application object. Made
// before the application object, it gives the binary folders of its own for
// what Qt keeps for the user once a process, and removes them at the end:
// Qt's settings (the file dialog's among them), whose place QSettings reads
// once, and the runtime folder Qt makes in the temporary folder when the
// session gives none. The home and the temporary folder stay as they were.
class TestBinary {
public:
    TestBinary();
    TestBinary(const TestBinary &) = delete;
    TestBinary &operator=(const TestBinary &) = delete;

    // Runs the tests; the run fails when they leave the environment other
    // than they found it, since a later test in the process would run in it.
    int run();

private:
    QTemporaryDir m_folders;
};

} // namespace tovaq::test
