/*
 * Checks how MainLoopQueue hands work to one thread. Post only stores a callback, Drain runs the
 * stored ones on the thread that calls it, and Pending counts those still waiting. The cases cover
 * posting order, posting from inside a callback, posting from several threads during a drain, and
 * a callback that throws.
 */
#include "engine/platform/main_loop_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace glint {
namespace {

TEST(MainLoopQueue, RunsPostedCallbacksInOrderOnTheDrainingThread) {
    MainLoopQueue queue;
    std::vector<int> ran;
    const auto drainer = std::this_thread::get_id();
    bool allOnDrainer = true;
    for (int i = 0; i < 5; ++i) {
        // i is captured by value because the loop variable is gone by the time Drain runs the
        // callback.
        queue.Post([&, i] {
            ran.push_back(i);
            allOnDrainer &= std::this_thread::get_id() == drainer;
        });
    }
    EXPECT_TRUE(ran.empty());  // nothing runs at Post
    EXPECT_EQ(queue.Pending(), 5u);
    queue.Drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnDrainer);
    queue.Drain();  // each callback runs once
    EXPECT_EQ(ran.size(), 5u);
}

TEST(MainLoopQueue, CallbacksPostedDuringDrainWaitForTheNextOne) {
    MainLoopQueue queue;
    std::vector<int> ran;
    // A callback that posts itself again would never let one Drain end if it ran at once.
    std::function<void()> again = [&] {
        ran.push_back(static_cast<int>(ran.size()));
        queue.Post(again);
    };
    queue.Post(again);
    queue.Drain();
    EXPECT_EQ(ran.size(), 1u);
    queue.Drain();
    EXPECT_EQ(ran.size(), 2u);
    // The second run posted itself again, so one callback is left waiting.
    EXPECT_EQ(queue.Pending(), 1u);
}

TEST(MainLoopQueue, CallbacksFromManyThreadsAllRunOnceInEachThreadsOrder) {
    constexpr int kThreads = 8, kPosts = 2000;
    MainLoopQueue queue;
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Callbacks run on the draining thread, so pushing to seen needs no lock.
            for (int i = 0; i < kPosts; ++i) queue.Post([&seen, t, i] { seen[t].push_back(i); });
            ++done;
        });
    }
    // Drain while the threads are still posting, as the main loop would.
    while (done.load() < kThreads) queue.Drain();
    for (auto& th : threads) th.join();
    // The loop can end with callbacks posted after its last Drain began; this call runs them.
    queue.Drain();
    for (int t = 0; t < kThreads; ++t) {
        // ASSERT stops here on a short list, before the loop below would index past its end.
        ASSERT_EQ(seen[t].size(), size_t(kPosts)) << "thread " << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST(MainLoopQueue, AThrowingCallbackKeepsTheRestForTheNextDrain) {
    MainLoopQueue queue;
    std::vector<int> ran;
    queue.Post([&] { ran.push_back(1); });
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ran.push_back(3); });
    queue.Post([&] { ran.push_back(4); });
    EXPECT_THROW(queue.Drain(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    // Posted after the failure, 5 must still run behind the leftover 3 and 4.
    queue.Post([&] { ran.push_back(5); });
    queue.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4, 5}));
}

}  // namespace
}  // namespace glint
