/*
 * Carries received chunks from a reader thread to a handler, either on the output thread or on
 * another thread through a post function. Push fills the locked queue and signals it;
 * TOutputThread waits, takes everything at once and delivers it in batches. With a post function,
 * TSyncHandOver posts each batch as a job and blocks until it has run, was destroyed unrun or was
 * cancelled. State that a posted job may still need after its sender has gone is held by shared
 * pointers. The queue is held by reference and must outlive the output thread.
 */
#include "UsbQueue.h"

#include "DateTime.h"
#include "Log.h"

#include <algorithm>
#include <chrono>
#include <iterator>

// ---------------------------------------------------------------- TDataClass

TDataClass::TDataClass(TClock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return SystemNow(); };
}

TDataClass::~TDataClass() = default;

void TDataClass::Push(const Bytes& data) {
  bool firstDrop = false;
  try {
    // The time is taken and the bytes are copied before the lock, so that other threads are not
    // held up by the copy.
    TOneData item{clock_(), data};
    {
      std::lock_guard<std::mutex> g(mu_);
      if (items_.size() >= limit_) {
        // A full queue keeps its older chunks and drops the new one. Only the first drop since the
        // last TakeAll is logged, and that happens after the lock is released.
        firstDrop = !overflow_;
        overflow_ = true;
        ++dropped_;
      } else {
        items_.push_back(std::move(item));
        ++queued_;
      }
      signalled_ = true;
    }
    cv_.notify_all();
  } catch (...) {
    // the chunk is lost; nothing may reach the reader thread
    return;
  }
  if (firstDrop) SiCoreHandling->LogError("TDataClass.Push - Warteschlange voll, Daten verworfen");
}

std::vector<TOneData> TDataClass::TakeAll() {
  std::vector<TOneData> out;
  std::lock_guard<std::mutex> g(mu_);
  signalled_ = false;
  overflow_ = false;
  // The swap moves the whole vector out without copying chunks, so Push is blocked only briefly.
  out.swap(items_);
  return out;
}

bool TDataClass::WaitForData(int timeoutMs, const std::atomic<bool>* abort) {
  std::unique_lock<std::mutex> lk(mu_);
  const auto aborted = [&] { return abort != nullptr && abort->load(); };
  // The event stays set after a successful wait until TakeAll resets it. A negative timeout checks
  // once without waiting, and an abort outranks a signal.
  cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
               [&] { return signalled_ || aborted(); });
  return signalled_ && !aborted();
}

// Taking the lock for a moment closes a gap: a waiter that has just seen the abort flag unset is
// blocked in its wait before the notification goes out, so it cannot miss it.
void TDataClass::WakeWaiters() {
  { std::lock_guard<std::mutex> g(mu_); }
  cv_.notify_all();
}

size_t TDataClass::Count() const {
  std::lock_guard<std::mutex> g(mu_);
  return items_.size();
}

uint64_t TDataClass::Queued() const {
  std::lock_guard<std::mutex> g(mu_);
  return queued_;
}

void TDataClass::SetLimit(size_t maxChunks) {
  std::lock_guard<std::mutex> g(mu_);
  // Lowering the limit discards nothing already queued; it merely turns new chunks away until
  // enough have been taken.
  limit_ = maxChunks;
}

uint64_t TDataClass::Dropped() const {
  std::lock_guard<std::mutex> g(mu_);
  return dropped_;
}

void TDataClass::ResetDropped() {
  std::lock_guard<std::mutex> g(mu_);
  dropped_ = 0;
}

// ---------------------------------------------------------------- TSyncHandOver

struct TSyncHandOver::TShared {
  std::mutex mu;
  std::condition_variable cv;
  bool cancelled = false;
};

namespace {
struct TCall {
  bool ran = false;        // the job has finished
  bool abandoned = false;  // the job was destroyed without running (its receiver is gone)
  std::exception_ptr error;
};

// Lives as long as the posted job; marks the call abandoned when the job never ran.
struct TCallGuard {
  std::function<void()> onDestroy;
  ~TCallGuard() {
    if (onDestroy) onDestroy();
  }
};
}  // namespace

TSyncHandOver::TSyncHandOver(TPostFn post) : post_(std::move(post)), shared_(std::make_shared<TShared>()) {}

TSyncHandOver::~TSyncHandOver() { Cancel(); }

// Posts the job with no lock held, so a post function that runs it at once works too. When Cancel
// ends the wait, a job that has already started may still be running, so it must own whatever it
// uses.
bool TSyncHandOver::Run(std::function<void()> job) {
  auto st = shared_;
  auto call = std::make_shared<TCall>();
  {
    std::lock_guard<std::mutex> g(st->mu);
    if (st->cancelled) return false;
  }
  auto guard = std::make_shared<TCallGuard>();
  guard->onDestroy = [st, call] {
    {
      std::lock_guard<std::mutex> g(st->mu);
      if (!call->ran) call->abandoned = true;
    }
    st->cv.notify_all();
  };
  post_([st, call, guard, job = std::move(job)]() {
    {
      std::lock_guard<std::mutex> g(st->mu);
      if (st->cancelled || call->ran) return;
    }
    std::exception_ptr err;
    try {
      job();
    } catch (...) {
      // The exception is stored for the waiting thread instead of escaping into the thread that
      // runs the job.
      err = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> g(st->mu);
      call->ran = true;
      call->error = err;
    }
    st->cv.notify_all();
  });
  // If a reference stayed here, destroying the posted job unrun would not destroy the guard, and
  // the wait below would not learn that the call was abandoned.
  guard.reset();  // from now on only the posted job keeps it

  std::unique_lock<std::mutex> lk(st->mu);
  st->cv.wait(lk, [&] { return call->ran || call->abandoned || st->cancelled; });
  if (!call->ran) return false;
  if (call->error) {
    auto err = call->error;
    lk.unlock();
    std::rethrow_exception(err);
  }
  return true;
}

void TSyncHandOver::Cancel() {
  {
    std::lock_guard<std::mutex> g(shared_->mu);
    shared_->cancelled = true;
  }
  shared_->cv.notify_all();
}

bool TSyncHandOver::Cancelled() const {
  std::lock_guard<std::mutex> g(shared_->mu);
  return shared_->cancelled;
}

// ---------------------------------------------------------------- TOutputThread

TOutputThread::TOutputThread(TDataClass& queue, THandler handler, TSyncHandOver::TPostFn post)
    : queue_(queue), handler_(std::move(handler)) {
  // The hand-over must exist before the thread starts, because Execute reads it without a lock.
  if (post) handOver_ = std::make_unique<TSyncHandOver>(std::move(post));
  thread_ = std::thread([this] { Execute(); });
}

TOutputThread::~TOutputThread() {
  Stop();
  if (thread_.joinable()) thread_.detach();  // only when destroyed on its own thread
}

// The flags are set before the wake-ups, so whoever wakes sees the stop. A handler may call this
// on the output thread itself, which then skips the join, since a thread cannot join itself.
void TOutputThread::Stop() {
  stop_ = true;
  *halted_ = true;
  if (handOver_) handOver_->Cancel();
  queue_.WakeWaiters();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TOutputThread::Execute() {
  while (!stop_) {
    if (!queue_.WaitForData(kWaitMs, &stop_)) continue;
    // Chunks not handed on before a stop are released with the chain.
    std::vector<TOneData> all = queue_.TakeAll();
    for (size_t from = 0; from < all.size() && !stop_;) {
      // With a hand-over, 600 chunks go out as 256, 256 and 88; without one they form a single
      // batch.
      const size_t to = handOver_ ? std::min(all.size(), from + kBatch) : all.size();
      std::vector<TOneData> batch(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(from)),
                                  std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(to)));
      from = to;
      if (!Deliver(std::move(batch))) {
        stop_ = true;
        break;
      }
    }
  }
}

bool TOutputThread::HandleOne(const THandler& handler, const TOneData& chunk) {
  try {
    if (handler) handler(chunk);
    return true;
  } catch (const std::exception& e) {
    SiCoreHandling->LogError(std::string("TOutputThread.DeliverData - Fehler: ") + e.what());
  } catch (...) {
    SiCoreHandling->LogError("TOutputThread.DeliverData - unbekannter Fehler");
  }
  return false;
}

bool TOutputThread::Deliver(std::vector<TOneData> chunks) {
  if (!handOver_) {
    for (const TOneData& chunk : chunks) {
      if (stop_) break;
      ++(HandleOne(handler_, chunk) ? tally_->delivered : tally_->failed);
    }
    return true;
  }
  // The job owns what it uses: it may outlive this object when a chunk's handler stops the thread.
  const bool ran = handOver_->Run([h = handler_, halted = halted_, tally = tally_, chunks = std::move(chunks)] {
    for (const TOneData& chunk : chunks) {
      if (*halted) break;
      ++(HandleOne(h, chunk) ? tally->delivered : tally->failed);
    }
  });
  // A cancelled hand-over after Stop is normal, so the warning is kept for a job that was
  // destroyed unrun.
  if (!ran && !stop_) SiCoreHandling->LogWarning("TOutputThread - Empfänger nicht mehr vorhanden, Ausgabe beendet");
  return ran;
}
