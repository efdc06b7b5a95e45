// One of the processes of the concurrency test: a host of its own over the
// built plug-in that logs user 501 in and then writes settings of both
// families, each value the index of its write, so that a reader can tell a
// value that went backwards.
//   concurrent_writer NAME COUNT    writes COUNT values, then exits
//   concurrent_writer login         logs in (which saves), then exits
//   concurrent_writer set app|user KEY VALUE
//                                   writes that one value, then exits
// Exit status 0 when every write answered 0, else 1 (each failure on stderr).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/str_conv.h"
#include "concurrent_workload.h"
#include "logged_in_host.h"

int main(int argc, char** argv) {
  if (argc < 2 || (std::string(argv[1]) == "set" && argc != 5)) {
    std::fprintf(stderr, "usage: concurrent_writer NAME COUNT | login | set app|user KEY VALUE\n");
    return 2;
  }
  const std::string name = argv[1];
  const long count = argc > 2 ? std::atol(argv[2]) : 0;

  reliability_test::LoggedInHost host;
  if (!host.Start("concurrent_writer")) return 1;
  qlm::IQLMSetting* store = host.store;
  if (name == "set") {
    const std::wstring key = CStrConv::utf8_2_unicode(argv[3]);
    const std::wstring value = CStrConv::utf8_2_unicode(argv[4]);
    const int result = std::string(argv[2]) == "user"
                           ? store->SetUserConfig(key.c_str(), value.c_str(), 0)
                           : store->SetAppConfig(key.c_str(), value.c_str(), 0);
    if (result != 0) std::fprintf(stderr, "set %s answered %d\n", argv[3], result);
    return result == 0 ? 0 : 1;
  }

  int failures = 0;
  for (long index = 0; name != "login" && index < count; ++index) {
    const reliability_test::ConcurrentWrite write =
        reliability_test::ConcurrentWriteAt(name, index);
    const std::wstring value = std::to_wstring(index);
    const int result = write.user ? store->SetUserConfig(write.key.c_str(), value.c_str(), 0)
                                  : store->SetAppConfig(write.key.c_str(), value.c_str(), 0);
    if (result != 0) {
      ++failures;
      std::fprintf(stderr, "write %ld answered %d\n", index, result);
    }
    host.core.events.clear();
  }
  return failures == 0 ? 0 : 1;
}
