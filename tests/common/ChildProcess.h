#pragma once
// Runs part of a test in a forked child, for what the test process itself must not
// suffer: a cap on file sizes (a full disk without mounting one), lost rights, or a call
// that may block for good.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

constexpr int CHILD_DIED = 201;       // ended by a signal, or exited without a result
constexpr int CHILD_TIMED_OUT = 202;  // still running at the deadline: killed

// What `body` returned in the child (keep it below 200). With `file_size_limit` every
// write past that size fails with EFBIG, as a full disk fails it with ENOSPC.
inline int RunInChild(const std::function<int()>& body, std::optional<rlim_t> file_size_limit = std::nullopt,
                      std::chrono::seconds deadline = std::chrono::seconds(60)) {
  const pid_t child = fork();
  if (child == 0) {
    if (file_size_limit) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*file_size_limit, *file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(CHILD_DIED);
    }
    _exit(body());  // no destructors nor exit handlers of the parent's objects
  }
  if (child < 0) return CHILD_DIED;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return CHILD_TIMED_OUT;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : CHILD_DIED;
}
