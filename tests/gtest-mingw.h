// Read first by GoogleTest and the tests built with MinGW-w64's win32
// thread model, which has no std::mutex for GoogleTest's Notification. Only
// GoogleTest's own thread tests use it; ours run on one thread.
#pragma once

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {
class Notification {
public:
    void Notify() { notified_ = true; }
    void WaitForNotification()
    {
        while (!notified_)
            ;
    }

private:
    volatile bool notified_ = false;
};
} // namespace testing::internal
