#include "Log.h"
#include "UsbQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Collects what a handler receives; waits with a deadline.
struct Recorder {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<Bytes> got;
  std::vector<std::thread::id> threads;

  void Add(const TOneData& d) {
    {
      std::lock_guard<std::mutex> g(mu);
      got.push_back(d.Data);
      threads.push_back(std::this_thread::get_id());
    }
    cv.notify_all();
  }
  bool WaitFor(size_t n, std::chrono::milliseconds limit = 5s) {
    std::unique_lock<std::mutex> lk(mu);
    return cv.wait_for(lk, limit, [&] { return got.size() >= n; });
  }
  std::vector<Bytes> Got() {
    std::lock_guard<std::mutex> g(mu);
    return got;
  }
};

// Stands in for the main thread's event loop: posted jobs wait until Run... is called.
struct FakeMainLoop {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> jobs;
  size_t postedTotal = 0;

  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> g(mu);
      jobs.push_back(std::move(job));
      ++postedTotal;
    }
    cv.notify_all();
  }
  bool WaitPosted(size_t n, std::chrono::milliseconds limit = 5s) {
    std::unique_lock<std::mutex> lk(mu);
    return cv.wait_for(lk, limit, [&] { return postedTotal >= n; });
  }
  // Runs jobs on the calling thread until `until` holds or the deadline passes.
  template <class Pred>
  bool RunUntil(Pred until, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!until()) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lk(mu);
        if (!cv.wait_until(lk, deadline, [&] { return !jobs.empty(); })) return until();
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
    return true;
  }
  size_t RunPending() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> g(mu);
      now.swap(jobs);
    }
    for (auto& j : now) j();
    return now.size();
  }
};

struct UsbQueueFixture : ::testing::Test {
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  void SetUp() override {
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
  }
  void TearDown() override {
    Si().ClearSinks();
    Si().Enabled = false;
  }
};

template <class F>
std::chrono::milliseconds Took(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
}
}  // namespace

TEST_F(UsbQueueFixture, QueueKeepsOrderStampsAndResetsItsEvent) {
  double now = 45000.25;
  TDataClass q([&] { return now; });
  EXPECT_FALSE(q.WaitForData(0));
  q.Push("one");
  now = 45000.5;
  q.Push(Bytes("\0two", 4));
  EXPECT_TRUE(q.WaitForData(0));
  EXPECT_TRUE(q.WaitForData(0));  // manual reset: stays signalled until taken
  auto all = q.TakeAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Data, "one");
  EXPECT_EQ(all[0].Time, 45000.25);
  EXPECT_EQ(all[1].Data, Bytes("\0two", 4));
  EXPECT_EQ(all[1].Time, 45000.5);
  EXPECT_FALSE(q.WaitForData(0));
  EXPECT_TRUE(q.TakeAll().empty());
  q.Push("three");
  EXPECT_TRUE(q.WaitForData(0));  // a push after a take-all leaves the event set
}

TEST_F(UsbQueueFixture, FullQueueDropsNewChunksAndSaysSoOnce) {
  TDataClass q;
  q.SetLimit(3);
  for (int i = 0; i < 6; ++i) q.Push(std::to_string(i));
  EXPECT_EQ(q.Count(), 3u);
  EXPECT_EQ(q.Dropped(), 3u);
  auto all = q.TakeAll();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].Data, "2");
  size_t warnings = 0;
  for (const auto& e : sink->Entries()) warnings += e.Title.find("Warteschlange voll") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
  q.Push("again");
  EXPECT_EQ(q.Count(), 1u);
}

TEST_F(UsbQueueFixture, OutputThreadDeliversEverythingInArrivalOrder) {
  TDataClass q;
  Recorder rec;
  TOutputThread out(q, [&](const TOneData& d) { rec.Add(d); });
  // a producer keeps pushing while chains are being delivered
  const int n = 2000;
  std::thread producer([&] {
    for (int i = 0; i < n; ++i) q.Push(std::to_string(i));
  });
  producer.join();
  ASSERT_TRUE(rec.WaitFor(n));
  const auto got = rec.Got();
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], std::to_string(i));
  // The count moves on just after the handler returns.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (out.Delivered() < static_cast<uint64_t>(n) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(out.Delivered(), static_cast<uint64_t>(n));
}

TEST_F(UsbQueueFixture, ExceptionWhileDeliveringIsLoggedAndLaterChunksFlow) {
  TDataClass q;
  Recorder rec;
  TOutputThread out(q, [&](const TOneData& d) {
    if (d.Data == "bad") throw std::runtime_error("Telegramm kaputt");
    if (d.Data == "worse") throw 42;
    rec.Add(d);
  });
  for (const char* s : {"a", "bad", "b", "worse", "c"}) q.Push(s);
  ASSERT_TRUE(rec.WaitFor(3));
  q.Push("d");
  ASSERT_TRUE(rec.WaitFor(4));
  EXPECT_EQ(rec.Got(), (std::vector<Bytes>{"a", "b", "c", "d"}));
  EXPECT_TRUE(out.Running());
  EXPECT_EQ(out.Failed(), 2u);
  bool logged = false;
  for (const auto& e : sink->Entries())
    logged |= e.Session == "CoreHandling" && e.Level == TSiLevel::Error && e.Title.find("Telegramm kaputt") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(UsbQueueFixture, HandOverRunsOnTheMainThreadOneAtATime) {
  TDataClass q;
  FakeMainLoop loop;
  Recorder rec;
  TOutputThread out(q, [&](const TOneData& d) { rec.Add(d); }, [&](std::function<void()> j) { loop.Post(std::move(j)); });
  for (const char* s : {"1", "2", "3"}) q.Push(s);
  // synchronous: the second chunk is not posted before the first one has been handled
  ASSERT_TRUE(loop.WaitPosted(1));
  {
    std::lock_guard<std::mutex> g(loop.mu);
    EXPECT_EQ(loop.jobs.size(), 1u);
  }
  ASSERT_TRUE(loop.RunUntil([&] { return rec.Got().size() == 3; }));
  EXPECT_EQ(rec.Got(), (std::vector<Bytes>{"1", "2", "3"}));
  for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(UsbQueueFixture, WaitingChunksGoOverInBoundedBatchesInOrder) {
  TDataClass q;
  const int n = static_cast<int>(3 * TOutputThread::kBatch + 17);
  for (int i = 0; i < n; ++i) q.Push(std::to_string(i));  // all wait before the thread starts
  FakeMainLoop loop;
  Recorder rec;
  TOutputThread out(q, [&](const TOneData& d) { rec.Add(d); }, [&](std::function<void()> j) { loop.Post(std::move(j)); });
  // One turn of the main thread per batch: several chunks at once, never more than a batch.
  std::vector<size_t> perTurn;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (rec.Got().size() < static_cast<size_t>(n) && std::chrono::steady_clock::now() < deadline) {
    const size_t before = rec.Got().size();
    if (!loop.WaitPosted(perTurn.size() + 1, 1s)) break;
    ASSERT_EQ(loop.RunPending(), 1u);  // the thread waits for each hand-over before the next
    perTurn.push_back(rec.Got().size() - before);
  }
  ASSERT_EQ(rec.Got().size(), static_cast<size_t>(n));
  ASSERT_EQ(perTurn.size(), 4u);
  for (size_t k : perTurn) EXPECT_LE(k, TOutputThread::kBatch);
  EXPECT_EQ(perTurn[0], TOutputThread::kBatch);
  const auto got = rec.Got();
  for (int i = 0; i < n; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], std::to_string(i));
  for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (out.Delivered() < static_cast<uint64_t>(n) && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(out.Delivered(), static_cast<uint64_t>(n));
}

TEST_F(UsbQueueFixture, StopFromAHandlerEndsTheBatchUnderWay) {
  TDataClass q;
  for (int i = 0; i < 50; ++i) q.Push(std::to_string(i));
  FakeMainLoop loop;
  Recorder rec;
  std::unique_ptr<TOutputThread> out;
  // The handler of chunk 3 stops the thread (the device is changed while its reports are shown):
  // the rest of the batch is not handed on, and the job outlives the thread safely.
  out = std::make_unique<TOutputThread>(
      q,
      [&](const TOneData& d) {
        rec.Add(d);
        if (d.Data == "3") out.reset();
      },
      [&](std::function<void()> j) { loop.Post(std::move(j)); });
  ASSERT_TRUE(loop.WaitPosted(1));
  loop.RunPending();
  EXPECT_EQ(rec.Got(), (std::vector<Bytes>{"0", "1", "2", "3"}));
  EXPECT_EQ(out, nullptr);
}

TEST_F(UsbQueueFixture, ExceptionOnTheMainThreadComesBackAndIsLogged) {
  TDataClass q;
  FakeMainLoop loop;
  Recorder rec;
  TOutputThread out(
      q,
      [&](const TOneData& d) {
        if (d.Data == "bad") throw std::runtime_error("Anzeige fehlgeschlagen");
        rec.Add(d);
      },
      [&](std::function<void()> j) { loop.Post(std::move(j)); });
  for (const char* s : {"bad", "ok"}) q.Push(s);
  ASSERT_TRUE(loop.RunUntil([&] { return rec.Got().size() == 1; }));
  EXPECT_EQ(rec.Got(), (std::vector<Bytes>{"ok"}));
  EXPECT_EQ(out.Failed(), 1u);
  EXPECT_TRUE(sink->Contains("TOutputThread.DeliverData - Fehler: Anzeige fehlgeschlagen"));
}

TEST_F(UsbQueueFixture, StopReturnsPromptlyWhileTheMainThreadIsBlocked) {
  TDataClass q;
  FakeMainLoop loop;  // never runs its jobs until the end: the main thread is busy shutting down
  Recorder rec;
  auto out = std::make_unique<TOutputThread>(q, [&](const TOneData& d) { rec.Add(d); },
                                             [&](std::function<void()> j) { loop.Post(std::move(j)); });
  for (int i = 0; i < 500; ++i) q.Push("chunk " + std::to_string(i));
  ASSERT_TRUE(loop.WaitPosted(1));  // the output thread now waits for the first hand-over
  const auto took = Took([&] { out->Stop(); });
  EXPECT_LT(took, 1000ms);
  EXPECT_FALSE(out->Running());
  out.reset();
  // the main thread comes back: the hand-over that was waiting is skipped, nothing is delivered
  loop.RunPending();
  EXPECT_TRUE(rec.Got().empty());
  EXPECT_EQ(loop.postedTotal, 1u);
}

TEST_F(UsbQueueFixture, StopWithAFullQueueDeliversNothingMore) {
  TDataClass q;
  Recorder rec;
  std::mutex gate;
  std::unique_lock<std::mutex> hold(gate);
  std::atomic<int> entered{0};
  auto out = std::make_unique<TOutputThread>(q, [&](const TOneData& d) {
    ++entered;
    std::lock_guard<std::mutex> g(gate);  // the first delivery waits until the test lets it go
    rec.Add(d);
  });
  for (int i = 0; i < 1000; ++i) q.Push(std::to_string(i));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (entered == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(entered, 1);
  std::thread stopper([&] { out->Stop(); });
  // let the delivery in progress finish; the stop flag keeps the rest of the chain back
  while (out->Running()) std::this_thread::yield();
  hold.unlock();
  stopper.join();
  EXPECT_EQ(rec.Got(), (std::vector<Bytes>{"0"}));
  out.reset();
}

TEST_F(UsbQueueFixture, ReceiverGoneEndsTheThread) {
  TDataClass q;
  Recorder rec;
  // a post function whose receiver no longer exists drops the job unrun
  TOutputThread out(q, [&](const TOneData& d) { rec.Add(d); }, [](std::function<void()>) {});
  q.Push("x");
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (out.Running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_FALSE(out.Running());
  EXPECT_TRUE(rec.Got().empty());
  EXPECT_TRUE(sink->Contains("Empfänger nicht mehr vorhanden"));
}

TEST_F(UsbQueueFixture, IdleThreadStopsAtOnce) {
  TDataClass q;
  TOutputThread out(q, [](const TOneData&) {});
  EXPECT_LT(Took([&] { out.Stop(); }), 1000ms);
  out.Stop();  // twice is harmless
}
