#pragma once

#include "support/FreeIds.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>
#include <vector>

namespace tovaq::test {

// How checks run in a child process ended.
enum class ChildEnd { Passed, Failed, NotArranged };

// The running test's results so far.
inline const ::testing::TestResult &resultsSoFar()
{
    return *::testing::UnitTest::GetInstance()->current_test_info()->result();
}

// Whether a check of the running test failed after its first `known` results.
inline bool failedAfter(int known)
{
    const ::testing::TestResult &result = resultsSoFar();
    for (int i = known; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).failed())
            return true;
    return false;
}

// Runs `checks` in a child process once `arrange`, run there first, has made
// what they need (a mount of its own, another user's rights): what the child
// changes ends with it. Its failures are printed by the child and counted by
// its exit status; the test's failures before it are not its own.
inline ChildEnd inChild(const std::function<bool()> &arrange, const std::function<void()> &checks)
{
    const int known = resultsSoFar().total_part_count();
    const pid_t child = fork();
    if (child < 0)
        return ChildEnd::Failed;
    if (child == 0) {
        if (!arrange())
            _exit(77);
        checks();
        _exit(failedAfter(known) ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ChildEnd::Failed;
    if (WEXITSTATUS(status) == 77)
        return ChildEnd::NotArranged;
    return WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
}

// Gives up the administrator's rights for those of the user `uid`, of the
// group `gid` and the further groups `groups`.
inline bool becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t> &groups = {})
{
    return setgroups(groups.size(), groups.data()) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

// What a child runs as that gives up the administrator's rights for those
// of the user `uid`, of the group `gid` and the further groups `groups`.
inline std::function<bool()> asUser(uid_t uid, gid_t gid, std::vector<gid_t> groups = {})
{
    return [=] { return becomeUser(uid, gid, groups); };
}

// A user of a shared folder, whom a test run by an administrator becomes in
// a process of its own: a number, a group and further groups.
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// The user of the free number `n` (FreeIds.h), of their own group and the
// further groups `groups`.
inline User freeUser(int n, std::vector<gid_t> groups = {})
{
    return {freeId(n), freeId(n), std::move(groups)};
}

// The step that makes a child process `user`.
inline std::function<bool()> as(const User &user) { return asUser(user.uid, user.gid, user.groups); }

} // namespace tovaq::test
