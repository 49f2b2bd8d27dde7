#include "io/temporaries.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace quelmar::io {

namespace {

// A slot holds a name while its state is 1. The name is written while the
// slot is still free and only then is the slot marked, so that a handler
// running in between never reads half a name. The states lie apart from the
// names, so that the handler's walk over them touches little memory.
std::atomic<int> g_state[MAX_TEMPORARIES];
char g_names[MAX_TEMPORARIES][MAX_TEMPORARY_NAME];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slot states");

// Where the search for a free slot begins: slots are mostly given back all at
// once, at the end of a run, so the search seldom has to look far. Only the
// run reads and writes it, never the handler.
int g_next = 0;

std::atomic<int> g_list_fd{-1};

// The lock file's name, held while g_lock_set is 1 (written while it is 0).
char g_lock[MAX_TEMPORARY_NAME];
std::atomic<int> g_lock_set{0};

constexpr int kHeldSignals[] = {SIGHUP,  SIGINT,  SIGTERM, SIGPIPE,   SIGQUIT, SIGALRM,
                                SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
sigset_t g_before_hold;
bool g_held = false;

// Unlinks every temporary file; true when there was one.
bool remove_all_temporaries() {
  bool any = false;
  for (int i = 0; i < MAX_TEMPORARIES; ++i)
    if (g_state[i].load() == 1) {
      ::unlink(g_names[i]);
      any = true;
    }
  return any;
}

// What the handler says, prepared for each signal: the stop text when the run
// had model files (which it removed) and when it had none yet; the list file
// has it as a free-format record of one text (a leading blank, CR LF).
const char* stop_text(int sig, bool removed) {
  switch (sig) {
    case SIGINT:
      return removed ? "***FATAL ERROR*** run stopped by SIGINT: its model files were removed"
                     : "***FATAL ERROR*** run stopped by SIGINT before it wrote any model file";
    case SIGTERM:
      return removed ? "***FATAL ERROR*** run stopped by SIGTERM: its model files were removed"
                     : "***FATAL ERROR*** run stopped by SIGTERM before it wrote any model file";
    case SIGHUP:
      return removed ? "***FATAL ERROR*** run stopped by SIGHUP: its model files were removed"
                     : "***FATAL ERROR*** run stopped by SIGHUP before it wrote any model file";
    default:
      return removed ? "***FATAL ERROR*** run stopped by a signal: its model files were removed"
                     : "***FATAL ERROR*** run stopped by a signal before it wrote any model file";
  }
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

extern "C" void on_stop_signal(int sig) {
  const bool removed = remove_all_temporaries();
  if (g_lock_set.load() == 1) ::unlink(g_lock);
  // A closed standard output (SIGPIPE) says nothing more; the others say why.
  if (sig != SIGPIPE) {
    const char* text = stop_text(sig, removed);
    const std::size_t size = std::strlen(text);
    write_all(STDERR_FILENO, text, size);
    write_all(STDERR_FILENO, "\n", 1);
    const int lst = g_list_fd.load();
    if (lst >= 0) {
      write_all(lst, " ", 1);
      write_all(lst, text, size);
      write_all(lst, "\r\n", 2);
    }
  }
  // The handler was installed to reset itself: the signal raised again (held
  // until the handler returns) ends the process with its default action.
  ::raise(sig);
}

}  // namespace

int register_temporary(std::string_view path) {
  if (path.size() >= static_cast<std::size_t>(MAX_TEMPORARY_NAME)) return -1;
  for (int k = 0; k < MAX_TEMPORARIES; ++k) {
    const int i = (g_next + k) % MAX_TEMPORARIES;
    if (g_state[i].load() != 0) continue;
    std::memcpy(g_names[i], path.data(), path.size());
    g_names[i][path.size()] = '\0';
    g_state[i].store(1);
    g_next = (i + 1) % MAX_TEMPORARIES;
    return i;
  }
  return -1;
}

void release_temporary(int slot) {
  if (slot < 0 || slot >= MAX_TEMPORARIES) return;
  g_state[slot].store(0);
  if (slot < g_next) g_next = slot;
}

int temporaries_in_use() {
  int n = 0;
  for (const std::atomic<int>& s : g_state) n += s.load() == 1 ? 1 : 0;
  return n;
}

void set_stop_record_file(int fd) { g_list_fd.store(fd); }

void set_lock_file(std::string_view path) {
  g_lock_set.store(0);
  if (path.empty() || path.size() >= static_cast<std::size_t>(MAX_TEMPORARY_NAME)) return;
  std::memcpy(g_lock, path.data(), path.size());
  g_lock[path.size()] = '\0';
  g_lock_set.store(1);
}

void install_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    // Block the others while one is handled: the temporaries are removed once.
    sigaddset(&sa.sa_mask, sig);
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    // A signal that the process was started to ignore (nohup, a background
    // job) stays ignored.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void hold_stop_signals() {
  if (g_held) return;
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kHeldSignals) sigaddset(&held, sig);
  ::sigprocmask(SIG_BLOCK, &held, &g_before_hold);
  g_held = true;
}

void release_stop_signals() {
  if (!g_held) return;
  // A signal that came while held (and was not held before) is taken from the
  // process before the mask goes back, so that it does not end a caller whose
  // run is complete.
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  for (int sig : kHeldSignals) {
    if (sigismember(&pending, sig) != 1 || sigismember(&g_before_hold, sig) == 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    const timespec now{0, 0};
    ::sigtimedwait(&one, nullptr, &now);
  }
  ::sigprocmask(SIG_SETMASK, &g_before_hold, nullptr);
  g_held = false;
}

}  // namespace quelmar::io
