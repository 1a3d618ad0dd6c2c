// Threads over one context against threads with a context each, in one run, for two kinds of
// work: functions built, verified and printed through the typed builders, and new types and
// attributes only. Each kind runs on one thread, on THREADS threads sharing one context and on
// THREADS threads with a context each.
//   qorvel-threads [SECONDS [THREADS]]
// Each way runs for about SECONDS (1 by default) in passes; every pass starts on fresh contexts,
// so that first uses race as well, and gives each thread functions of new names and storages of
// new values. The functions' time is that of whole passes; the storages', that of making them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "Kernel.h"
#include "Storages.h"

namespace {
using namespace qorvel;
using Clock = std::chrono::steady_clock;

constexpr long kFunctionsPerPass = 2000;
constexpr long kNumbersPerPass = 20000;

/// Builds, verifies and prints the functions of one pass in `context`, one at a time; gives how
/// many.
long buildFunctions(QorvelContext *context, int thread) {
  std::string text;
  for (long n = 0; n < kFunctionsPerPass; ++n) {
    Block file;
    char name[32];
    std::snprintf(name, sizeof name, "k%d_%ld", thread, n);
    bench::buildKernel(file, context, name, thread + n);
    if (failed(verify(file))) std::abort();
    text.clear();
    tavrin::raw_string_ostream os(text);
    PrintFlags flags;
    flags.assumeVerified = true;
    printBlock(file, os, flags);
  }
  return kFunctionsPerPass;
}

/// Makes the new storages of one pass in `context`, numbers that no other thread asks for; gives
/// how many.
long makeStorages(QorvelContext *context, int thread) {
  long first = long(thread) * kNumbersPerPass;
  for (long n = first; n < first + kNumbersPerPass; ++n) bench::makeStorages(context, n);
  return kNumbersPerPass * bench::kStoragesPerNumber;
}

/// Items a second of `threads` threads over `contexts` contexts (1 or `threads`). With
/// `countContexts`, the time is that of whole passes, making and destroying the contexts
/// included; without, only that of the threads' work, from when they all start.
double rate(long (*work)(QorvelContext *, int), int threads, int contexts, double seconds,
            bool countContexts) {
  std::vector<long> done(threads, 0);
  Clock::time_point start = Clock::now();
  std::chrono::duration<double> elapsed{}, working{};
  while (elapsed.count() < seconds) {
    std::vector<std::unique_ptr<QorvelContext>> pass;
    for (int c = 0; c < contexts; ++c) pass.push_back(bench::makeContext());
    std::latch ready(threads + 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        ready.arrive_and_wait();
        done[t] += work(pass[t % contexts].get(), t);
      });
    ready.arrive_and_wait();
    Clock::time_point begin = Clock::now();
    for (std::thread &worker : workers) worker.join();
    Clock::time_point end = Clock::now();
    working += end - begin;
    elapsed = end - start;
  }
  long total = 0;
  for (long count : done) total += count;
  return double(total) / (countContexts ? elapsed : working).count();
}

void report(const char *what, long (*work)(QorvelContext *, int), int threads, double seconds,
            bool countContexts) {
  double one = rate(work, 1, 1, seconds, countContexts);
  double shared = rate(work, threads, 1, seconds, countContexts);
  double apart = rate(work, threads, threads, seconds, countContexts);
  std::printf("%s a second, about %.1f s each, %d threads\n", what, seconds, threads);
  std::printf("  one thread             %10.0f\n", one);
  std::printf("  %2d threads, 1 context  %10.0f  %5.2f times one thread\n", threads, shared,
              shared / one);
  std::printf("  %2d threads, %2d contexts%10.0f  %5.2f times one thread\n", threads, threads,
              apart, apart / one);
  std::printf("  one context against a context each: %.2f\n", shared / apart);
}
}  // namespace

int main(int argc, char **argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  int threads = argc > 2 ? std::atoi(argv[2]) : 8;
  if (seconds <= 0 || threads < 1) {
    std::fprintf(stderr, "usage: qorvel-threads [SECONDS [THREADS]]\n");
    return 2;
  }
  report("functions", buildFunctions, threads, seconds, /*countContexts=*/true);
  // Destroying a context of a million storages takes about as long as making them, and one thread
  // destroys the contexts of a pass: only the making is timed.
  report("new types and attributes", makeStorages, threads, seconds, /*countContexts=*/false);
  return 0;
}
