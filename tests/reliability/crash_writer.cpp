// The crash test's victim: a host that loads the module through its exports,
// logs a user in and then writes settings (crash_workload.h) until it is
// killed or has made its writes. After each write has returned it reports
// the write's index, one line on the report descriptor, before the next.
//   crash_writer FIRST COUNT REPORT_FD
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crash_workload.h"
#include "logged_in_host.h"

namespace {

void Report(int fd, const std::string& line) {
  // One short write to a pipe is atomic: a report is whole or absent.
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_writer FIRST COUNT REPORT_FD\n");
    return 2;
  }
  const long first = std::atol(argv[1]);
  const long count = std::atol(argv[2]);
  const int reportFd = std::atoi(argv[3]);

  reliability_test::LoggedInHost host;
  if (!host.Start("crash_writer")) return 1;
  qlm::IQLMSetting* store = host.store;
  Report(reportFd, "ready\n");

  for (long index = first; index < first + count; ++index) {
    const reliability_test::CrashWrite write = reliability_test::CrashWriteAt(index);
    if (write.user) {
      store->SetUserConfig(write.key, write.value.c_str(), 0);
    } else {
      store->SetAppConfig(write.key, write.value.c_str(), 0);
    }
    // The event record would grow without end in a long run.
    host.core.events.clear();
    Report(reportFd, std::to_string(index) + "\n");
  }
  return 0;
}
