#pragma once

#include <gtest/gtest.h>

namespace tovaq::test {

// Fails a window test that leaves the application other than the tests after
// it in the process expect it: a mouse button pressed and never let go, in
// QTest's record (which every later simulated mouse event carries) or in the
// application's, or a popup or modal window still open after its test. The
// buttons are let go after the failure, so the tests after it run as they
// would on their own.
class LeftAsFound : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &test) override;
};

} // namespace tovaq::test
