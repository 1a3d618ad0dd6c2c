// Functions a second built, verified and printed through the typed builders: by one thread, by
// THREADS threads sharing one context and by THREADS threads with a context each, in one run.
//   qorvel-threads [SECONDS [THREADS]]
// Each way runs for about SECONDS (1 by default) in passes; every pass starts on fresh contexts,
// so that first uses race as well, and gives each thread functions of new names.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "Kernel.h"

namespace {
using namespace qorvel;
using Clock = std::chrono::steady_clock;

constexpr long kFunctionsPerPass = 2000;

/// Builds, verifies and prints `count` functions in `context`, one at a time.
long work(QorvelContext *context, int thread, long count) {
  std::string text;
  for (long n = 0; n < count; ++n) {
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
  return count;
}

/// Functions a second of `threads` threads over `contexts` contexts (1 or `threads`).
double rate(int threads, int contexts, double seconds) {
  long done = 0;
  Clock::time_point start = Clock::now();
  std::chrono::duration<double> elapsed{};
  while (elapsed.count() < seconds) {
    std::vector<std::unique_ptr<QorvelContext>> pass;
    for (int c = 0; c < contexts; ++c) pass.push_back(bench::makeContext());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] { work(pass[t % contexts].get(), t, kFunctionsPerPass); });
    for (std::thread &worker : workers) worker.join();
    done += long(threads) * kFunctionsPerPass;
    elapsed = Clock::now() - start;
  }
  return double(done) / elapsed.count();
}
}  // namespace

int main(int argc, char **argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  int threads = argc > 2 ? std::atoi(argv[2]) : 8;
  if (seconds <= 0 || threads < 1) {
    std::fprintf(stderr, "usage: qorvel-threads [SECONDS [THREADS]]\n");
    return 2;
  }
  double one = rate(1, 1, seconds);
  double shared = rate(threads, 1, seconds);
  double apart = rate(threads, threads, seconds);
  std::printf("functions a second, about %.1f s each, %d threads\n", seconds, threads);
  std::printf("  one thread             %10.0f\n", one);
  std::printf("  %2d threads, 1 context  %10.0f  %5.2f times one thread\n", threads, shared,
              shared / one);
  std::printf("  %2d threads, %2d contexts%10.0f  %5.2f times one thread\n", threads, threads,
              apart, apart / one);
  std::printf("  one context against a context each: %.2f\n", shared / apart);
  return 0;
}
