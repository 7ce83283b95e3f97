#include "RunInParallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// One call's tasks, taken by its caller and by the workers that join it.
struct TJob {
  size_t count = 0;
  const std::function<void(size_t)>* task = nullptr;
  std::atomic<size_t> next{0};
  size_t helpersWanted = 0;  // workers that may still join; guarded by the pool's lock
  int helping = 0;           // workers in it now; guarded by the pool's lock
  std::exception_ptr failure;
  std::mutex failureLock;

  // Runs tasks until none is left. No exception leaves: the first is kept for the caller.
  void Work() {
    for (size_t i = next++; i < count; i = next++) {
      try {
        (*task)(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  }
};

// Workers started once and kept for the process, so that a call costs a wake-up rather
// than starting threads (which, for a keystroke's few milliseconds, cost as much as the
// work). A caller always works on its own job too, so a job never waits for a worker:
// calls made from inside a task, with every worker busy, run on the caller alone.
class TWorkers {
 public:
  static TWorkers& Instance() {
    static TWorkers* workers = new TWorkers;  // never destroyed: workers wait until the process ends
    return *workers;
  }

  void Run(size_t count, const std::function<void(size_t)>& task, size_t threads) {
    TJob job;
    job.count = count;
    job.task = &task;
    {
      const std::lock_guard<std::mutex> lock(lock_);
      job.helpersWanted = std::min(threads - 1, started_);
      if (job.helpersWanted > 0) jobs_.push_back(&job);
    }
    if (job.helpersWanted > 0) wake_.notify_all();
    job.Work();
    std::unique_lock<std::mutex> lock(lock_);
    // No worker joins from now on; those in it finish their tasks.
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), &job), jobs_.end());
    done_.wait(lock, [&job] { return job.helping == 0; });
    lock.unlock();
    if (job.failure) std::rethrow_exception(job.failure);
  }

 private:
  TWorkers() {
    const size_t wanted = size_t(std::max(1, QThread::idealThreadCount())) - 1;
    for (size_t i = 0; i < wanted; ++i) {
      try {
        std::thread(&TWorkers::Serve, this).detach();
        ++started_;
      } catch (const std::system_error&) {
        break;  // the callers and the workers started do the work
      }
    }
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      TJob* job = jobs_.front();
      ++job->helping;
      if (--job->helpersWanted == 0) jobs_.pop_front();
      lock.unlock();
      job->Work();
      lock.lock();
      if (--job->helping == 0) done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::deque<TJob*> jobs_;  // jobs that want more workers, oldest first
  size_t started_ = 0;
};
}  // namespace

void RunInParallel(size_t count, const std::function<void(size_t)>& task, size_t threads) {
  threads = std::min({threads, size_t(std::max(1, QThread::idealThreadCount())), count});
  if (threads <= 1) {
    TJob job;
    job.count = count;
    job.task = &task;
    job.Work();
    if (job.failure) std::rethrow_exception(job.failure);
    return;
  }
  TWorkers::Instance().Run(count, task, threads);
}
