// Preloaded into a program under test (LD_PRELOAD, NUVREL_CLOCK_SPEED=k): its clocks, the wall clock
// and the monotonic ones, run k times as fast as the real ones from its start, so a test need not
// wait out the program's own minutes (the interface times its timers by the one and idleness by the
// other). Its timed waits on those clocks are brought back to the real clock, so a timer still fires
// when the fast clock reaches it; relative sleeps and polls are left alone, as on a slow machine.
//
// libfaketime cannot do this: it moves the monotonic clocks to the wall clock's values and does not
// know pthread_cond_clockwait, so every timed wait of a std::condition_variable sleeps for decades.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int64_t kNano = 1'000'000'000;

int64_t nanos(const timespec& t) { return t.tv_sec * kNano + t.tv_nsec; }
timespec spec(int64_t ns) { return {static_cast<time_t>(ns / kNano), static_cast<long>(ns % kNano)}; }

bool sped(clockid_t c) {
  return c == CLOCK_REALTIME || c == CLOCK_REALTIME_COARSE || c == CLOCK_MONOTONIC || c == CLOCK_MONOTONIC_RAW ||
         c == CLOCK_MONOTONIC_COARSE || c == CLOCK_BOOTTIME;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using GetTime = int (*)(clockid_t, timespec*);
using ClockWait = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
using TimedWait = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
using NanoSleep = int (*)(clockid_t, int, const timespec*, timespec*);

struct FastClock {
  int64_t speed = 1;
  std::array<int64_t, 8> start{};  // each clock's real reading at the program's start
  GetTime getTime = next<GetTime>("clock_gettime");

  FastClock() {
    if (const char* v = std::getenv("NUVREL_CLOCK_SPEED")) speed = std::max<int64_t>(1, std::atoll(v));
    for (clockid_t c = 0; c < static_cast<clockid_t>(start.size()); ++c) {
      timespec t{};
      if (sped(c) && getTime(c, &t) == 0) start[static_cast<size_t>(c)] = nanos(t);
    }
  }
  int64_t fast(clockid_t c, int64_t real) const {
    int64_t s = start[static_cast<size_t>(c)];
    return s + (real - s) * speed;
  }
  int64_t real(clockid_t c, int64_t fast) const {
    int64_t s = start[static_cast<size_t>(c)];
    return s + (fast - s) / speed;
  }
};

// Made at the first call: a library's constructor may read the clock before this one's would run.
const FastClock& fastClock() {
  static const FastClock clock;
  return clock;
}

// A deadline in fast time as the kernel's clock will reach it.
timespec realDeadline(clockid_t c, const timespec* deadline) { return spec(fastClock().real(c, nanos(*deadline))); }

// pthread_cond_timedwait gets no clock: a condition variable made for the monotonic clock is known
// by its deadline, decades before any wall-clock time.
clockid_t clockOf(const timespec* deadline) {
  return deadline->tv_sec < 1'000'000'000 ? CLOCK_MONOTONIC : CLOCK_REALTIME;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t c, timespec* t) {
  const FastClock& f = fastClock();
  int r = f.getTime(c, t);
  if (r == 0 && sped(c)) *t = spec(f.fast(c, nanos(*t)));
  return r;
}

int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mu, clockid_t c, const timespec* deadline) {
  static const auto wait = next<ClockWait>("pthread_cond_clockwait");
  if (!sped(c)) return wait(cond, mu, c, deadline);
  timespec real = realDeadline(c, deadline);
  return wait(cond, mu, c, &real);
}

int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mu, const timespec* deadline) {
  static const auto wait = next<TimedWait>("pthread_cond_timedwait");
  timespec real = realDeadline(clockOf(deadline), deadline);
  return wait(cond, mu, &real);
}

int clock_nanosleep(clockid_t c, int flags, const timespec* t, timespec* left) {
  static const auto sleep = next<NanoSleep>("clock_nanosleep");
  if (!(flags & TIMER_ABSTIME) || !sped(c)) return sleep(c, flags, t, left);
  timespec real = realDeadline(c, t);
  return sleep(c, flags, &real, left);
}

int gettimeofday(timeval* tv, void*) {
  timespec t{};
  int r = clock_gettime(CLOCK_REALTIME, &t);
  if (r == 0) *tv = {t.tv_sec, t.tv_nsec / 1000};
  return r;
}

time_t time(time_t* out) {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  if (out) *out = t.tv_sec;
  return t.tv_sec;
}

}  // extern "C"
