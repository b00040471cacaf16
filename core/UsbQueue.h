#pragma once
// The USB receive queue and the thread that drains it. The USB HID reader pushes each report
// from its own thread; the output thread hands the chunks one at a time, in arrival order, to
// the main thread and waits until each one is handled.
#include "Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One queued chunk.
struct TOneData {
  TDateTime Time = 0;  // when it was queued
  Bytes Data;
};

// Locked queue with a manual-reset wake-up event: Push signals it, TakeAll resets it.
class TDataClass {
 public:
  using TClock = std::function<TDateTime()>;
  // Chunks beyond this many waiting are dropped (a stalled main thread must not eat the memory).
  static constexpr size_t kDefaultLimit = 100000;

  explicit TDataClass(TClock clock = {});
  ~TDataClass();
  TDataClass(const TDataClass&) = delete;
  TDataClass& operator=(const TDataClass&) = delete;

  // From any thread. Never throws; a chunk that cannot be queued is dropped.
  void Push(const Bytes& data);
  // Detaches every queued chunk in arrival order and resets the event.
  std::vector<TOneData> TakeAll();
  // Waits up to timeoutMs for the event; true when it is signalled. Returns early, false, once
  // *abort is set and WakeWaiters was called.
  bool WaitForData(int timeoutMs, const std::atomic<bool>* abort = nullptr);
  void WakeWaiters();

  size_t Count() const;
  // Chunks queued since the queue was made (dropped ones not counted).
  uint64_t Queued() const;
  void SetLimit(size_t maxChunks);
  // Chunks dropped because the queue was full, since the start or the last ResetDropped.
  uint64_t Dropped() const;
  void ResetDropped();

 private:
  TClock clock_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool signalled_ = false;
  std::vector<TOneData> items_;
  size_t limit_ = kDefaultLimit;
  uint64_t dropped_ = 0;
  uint64_t queued_ = 0;
  bool overflow_ = false;  // dropping since the last TakeAll
};

// Runs a job on another thread (the main thread) through a post function and waits until the job
// has finished. Cancel releases a waiting Run at once; a job that has not started by then is skipped.
class TSyncHandOver {
 public:
  using TPostFn = std::function<void(std::function<void()>)>;
  explicit TSyncHandOver(TPostFn post);
  ~TSyncHandOver();

  // True when the job ran to its end; false when cancelled. An exception of the job is thrown here.
  bool Run(std::function<void()> job);
  void Cancel();
  bool Cancelled() const;

 private:
  struct TShared;
  TPostFn post_;
  std::shared_ptr<TShared> shared_;
};

// Drains a TDataClass: waits on its event at most 100 ms, takes all chunks and hands each to the
// handler, in arrival order. With a post function the handler runs on the thread the post function
// delivers to, up to kBatch chunks per hand-over (one turn of that thread's event loop, not one
// per chunk), and the output thread waits for it; without one it runs on the output thread.
// An exception of the handler is logged (session CoreHandling) and the next chunk follows.
// After Stop no further chunk is handed on, not even the rest of a hand-over under way; Stop
// returns without waiting for a hand-over that the main thread has not yet taken.
class TOutputThread {
 public:
  using THandler = std::function<void(const TOneData&)>;
  static constexpr int kWaitMs = 100;
  // Chunks per hand-over: bounds the work of one turn of the receiving thread's event loop.
  static constexpr size_t kBatch = 256;

  TOutputThread(TDataClass& queue, THandler handler, TSyncHandOver::TPostFn post = {});
  ~TOutputThread();
  TOutputThread(const TOutputThread&) = delete;
  TOutputThread& operator=(const TOutputThread&) = delete;

  void Stop();
  bool Running() const { return !stop_; }
  uint64_t Delivered() const { return tally_->delivered; }
  uint64_t Failed() const { return tally_->failed; }

 private:
  void Execute();
  // False when the receiving thread is gone (the thread ends).
  bool Deliver(std::vector<TOneData> chunks);
  // The handler on one chunk; an exception is logged and counted.
  static bool HandleOne(const THandler& handler, const TOneData& chunk);

  TDataClass& queue_;
  THandler handler_;
  std::unique_ptr<TSyncHandOver> handOver_;
  std::atomic<bool> stop_{false};
  // Set with stop_; a hand-over under way keeps it and stops between its chunks.
  std::shared_ptr<std::atomic<bool>> halted_ = std::make_shared<std::atomic<bool>>(false);
  // Counted as each chunk is handled; shared with a hand-over under way.
  struct TTally {
    std::atomic<uint64_t> delivered{0}, failed{0};
  };
  std::shared_ptr<TTally> tally_ = std::make_shared<TTally>();
  std::thread thread_;
};
