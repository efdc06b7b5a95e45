// The launch parameter: the store's "-appStartup" parsing over an arbitrary
// command line, the query parser and the decipher over arbitrary bytes, and
// the cipher's round trip into a command line the store accepts.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/file_system.h"
#include "common/str_conv.h"
#include "frame/module_context.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "nvcommon/nv_url_param.h"
#include "nvcommon/qlm_function.h"
#include "os/registry.h"
#include "settings/cqlm_setting.h"

namespace qlm_fuzz {
namespace {

// The store makes its data folder when it is created; keep that out of the
// user's own configuration.
const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qlm-fuzz-XXXXXX").string();
    // Never a shared fallback such as /tmp itself, where another user's link may wait.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::string path = pattern + "/";
    ::setenv("QLM_DATA_DIR", (path + "data/").c_str(), 0);
    return path;
  }();
  return folder;
}

int RunStore(std::wstring commandLine) {
  qlm_module::ModuleContext module;
  os::RegistryHive hive(common::RealFileSystem(), ScratchFolder() + "registry/");
  CQLMSetting store(module, common::RealFileSystem(), hive, [&commandLine] { return commandLine; });
  return store.ApplyLaunchAuthCode();
}

}  // namespace

int FuzzLaunchParam(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  switch (input.TakeByte() % 4) {
    case 0: {
      const int result = RunStore(CStrConv::utf8_2_unicode(input.bytes));
      FUZZ_CHECK(result == 0 || result == -1);
      break;
    }
    case 1: {
      CNVUrlParam query(input.bytes);
      query.GetValue("authcode");
      query.GetValue(input.bytes.substr(0, input.bytes.find('=')));
      break;
    }
    case 2:
      QLMFunction::NVDecrypt(input.bytes, 0);
      break;
    default: {
      const std::string sealed = QLMFunction::NVEncrypt(input.bytes);
      FUZZ_CHECK(!sealed.empty());
      FUZZ_CHECK(QLMFunction::NVDecrypt(sealed, 0) == input.bytes);
      FUZZ_CHECK(RunStore(L"qlm-host -appStartup|0|" + CStrConv::utf8_2_unicode(sealed)) == 0);
      break;
    }
  }
  return 0;
}

}  // namespace qlm_fuzz
