#pragma once

#include <cstddef>
#include <functional>

// Runs task(0) to task(count - 1), each once, on up to `threads` threads at once: this
// thread among them, and never more than the machine runs at once (QThread's ideal count)
// or than there are tasks. Returns when every task is done. The first exception a task
// throws is thrown here then, on this thread; the other tasks still run. The other threads
// are workers started on the first call and kept for the process; a call made from a task
// may run on its caller alone when every worker is busy.
void RunInParallel(size_t count, const std::function<void(size_t task)>& task, size_t threads = size_t(-1));
