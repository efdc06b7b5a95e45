// The settings store against its floors and peers, side by side in one run:
// reads against a plain hash map and QSettings, unchanged writes, accepted
// application and user writes against a bare durable write of the same bytes,
// QSettings and SQLite, and login. scripts/bench prints the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench_folders.h"
#include "bench_host.h"
#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "counting_file_system.h"
#include "frame/event_handler.h"
#include "frame/module_context.h"
#include "nvcommon/setting_catalogue.h"
#include "os/registry.h"
#include "settings/cqlm_setting.h"

namespace qlm_bench {
namespace {

constexpr const wchar_t* kAppKey = L"KSProxyHost";
constexpr const wchar_t* kUserKey = L"KSLastSendFile";
constexpr const wchar_t* kValueA = L"proxy-a.example.com";
constexpr const wchar_t* kValueB = L"proxy-b.example.com";
constexpr int kBufferSize = 1024;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A store with a logged-in user over real files, its file I/O counted.
struct World {
  World() {
    module.core = &host;
    module.store = std::make_unique<CQLMSetting>(
        module, fs, os::RegistryHive(fs, folders.root().string() + "/registry/"),
        [] { return std::wstring(L"qlm-host"); });
    store = module.store.get();
    module.events = std::make_unique<qlm_module::ModuleEventHandler>(module);
    host.RegisterInterface(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(store));
    host.AddHandler(qlm::kEventHandlerKind, module.events.get());
    store->LoadAppSettings();
    host.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
    store->SetAppConfig(kAppKey, kValueA, 0);
    store->SetUserConfig(kUserKey, kValueA, 0);
  }
  ~World() {
    host.RemoveHandler(module.events.get());
    module.events.reset();
    module.store.reset();
  }

  BenchFolders folders;
  BenchHost host;
  CountingFileSystem fs;
  qlm_module::ModuleContext module;
  CQLMSetting* store = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

// write(2) calls of this process so far (/proc/self/io), file or not.
long WriteSyscalls() {
  std::ifstream io("/proc/self/io");
  for (std::string name; io >> name;) {
    long value = 0;
    io >> value;
    if (name == "syscw:") return value;
  }
  return 0;
}

using Clock = std::chrono::steady_clock;

// Per-operation figures of a loop that started at `start`: calls into the
// file system, fsyncs, write(2) calls of the whole process (the log's
// included) and the share of the time spent inside the file system.
void PerOperation(benchmark::State& state, const CountingFileSystem& fs, long writesBefore,
                  Clock::time_point start) {
  const double n = static_cast<double>(state.iterations());
  const double total = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["fs_calls"] = static_cast<double>(fs.calls) / n;
  state.counters["fsyncs"] = static_cast<double>(fs.syncs) / n;
  state.counters["write_syscalls"] = static_cast<double>(WriteSyscalls() - writesBefore) / n;
  state.counters["io_share"] = std::chrono::duration<double>(fs.inside).count() / total;
}

// ---- Reads.

using StoreRead = int (CQLMSetting::*)(const wchar_t*, wchar_t*, int, const wchar_t*);

void ReadLoop(benchmark::State& state, StoreRead read, const wchar_t* key) {
  CQLMSetting& store = *TheWorld().store;
  wchar_t buffer[kBufferSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize((store.*read)(key, buffer, kBufferSize, L""));
    benchmark::ClobberMemory();
  }
}

void StoreGetAppConfig(benchmark::State& state) {
  ReadLoop(state, &CQLMSetting::GetAppConfig, kAppKey);
}

void StoreGetUserConfig(benchmark::State& state) {
  ReadLoop(state, &CQLMSetting::GetUserConfig, kUserKey);
}

// Hashes any wide text the same way, so that a map keyed by std::wstring
// can be looked up by a view without building a key string.
struct WideHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view text) const {
    return std::hash<std::wstring_view>{}(text);
  }
};

// The same lookup in a plain map of the application family, copied out. The
// key arrives as a pointer, as the store's does, and is looked up by view: a
// peer that built a temporary string at each lookup would flatter the store.
void MapLookupCopy(benchmark::State& state) {
  std::unordered_map<std::wstring, std::wstring, WideHash, std::equal_to<>> map;
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
    map.emplace(key.name, key.defaultValue);
  map[kAppKey] = kValueA;
  const wchar_t* const key = kAppKey;
  benchmark::DoNotOptimize(key);
  wchar_t buffer[kBufferSize];
  for (auto _ : state) {
    auto found = map.find(std::wstring_view(key));
    std::wmemcpy(buffer, found->second.c_str(), found->second.size() + 1);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}

void QSettingsValue(benchmark::State& state) {
  const QString file =
      QString::fromStdString((TheWorld().folders.root() / "qsettings-read.ini").string());
  QSettings settings(file, QSettings::IniFormat);
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
    settings.setValue(QString::fromWCharArray(key.name), QString::fromWCharArray(key.defaultValue));
  const QString key = QString::fromWCharArray(kAppKey);
  settings.setValue(key, QString::fromWCharArray(kValueA));
  settings.sync();
  for (auto _ : state) {
    QString value = settings.value(key).toString();
    benchmark::DoNotOptimize(value);
  }
}

// Runs `operation` on the store once per iteration (with a flag that flips
// each time) and records the per-operation figures.
template <typename Operation>
void StoreLoop(benchmark::State& state, Operation operation) {
  World& world = TheWorld();
  world.fs.Reset();
  const long writes = WriteSyscalls();
  const Clock::time_point start = Clock::now();
  bool flip = false;
  for (auto _ : state) operation(*world.store, flip = !flip);
  PerOperation(state, world.fs, writes, start);
}

// ---- Unchanged writes: no event, no save.

void StoreUnchangedAppWrite(benchmark::State& state) {
  TheWorld().store->SetAppConfig(kAppKey, kValueA, 0);
  StoreLoop(state, [](CQLMSetting& store, bool) {
    benchmark::DoNotOptimize(store.SetAppConfig(kAppKey, kValueA, 0));
  });
}

// The user family logs every write, changed or not, before comparing.
void StoreUnchangedUserWrite(benchmark::State& state) {
  TheWorld().store->SetUserConfig(kUserKey, kValueA, 0);
  StoreLoop(state, [](CQLMSetting& store, bool) {
    benchmark::DoNotOptimize(store.SetUserConfig(kUserKey, kValueA, 0));
  });
}

// ---- Accepted writes with their durable save.

void StoreAppWrite(benchmark::State& state) {
  StoreLoop(state, [](CQLMSetting& store, bool flip) {
    store.SetAppConfig(kAppKey, flip ? kValueB : kValueA, 0);
  });
}

void StoreUserWrite(benchmark::State& state) {
  StoreLoop(state, [](CQLMSetting& store, bool flip) {
    store.SetUserConfig(kUserKey, flip ? kValueB : kValueA, 0);
  });
}

// An Apply of ten changed application settings: one save of the file.
void StoreApplyTen(benchmark::State& state) {
  StoreLoop(state, [](CQLMSetting& store, bool flip) {
    store.BeginChanges();
    for (int i = 0; i < 10; ++i) {
      const std::wstring key = L"KSBenchApply" + std::to_wstring(i);
      store.SetAppConfig(key.c_str(), flip ? kValueB : kValueA, 0);
    }
    store.CommitChanges();
  });
}

// The floor: the bytes of the saved file, written to a temporary file in the
// same folder, fsync, rename, fsync of the folder; or without the fsyncs.
void ReplaceFile(const std::filesystem::path& target, const std::string& bytes, bool durable) {
  const std::string temporary =
      target.parent_path() / ("." + target.filename().string() + ".floor");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  if (durable) ::fsync(fd);
  ::close(fd);
  ::rename(temporary.c_str(), target.c_str());
  if (durable) {
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
  }
}

// One durable replacement per file the store saves for the change.
void FloorWrite(benchmark::State& state, const std::vector<std::filesystem::path>& savedFiles,
                bool durable) {
  std::vector<std::pair<std::filesystem::path, std::string>> targets;
  double bytes = 0;
  for (const std::filesystem::path& saved : savedFiles) {
    targets.emplace_back(saved.parent_path() / ("floor-" + saved.filename().string()),
                         ReadBytes(saved));
    bytes += static_cast<double>(targets.back().second.size());
  }
  for (auto _ : state) {
    for (const auto& [target, content] : targets) ReplaceFile(target, content, durable);
  }
  state.counters["bytes"] = bytes;
}

// The registry copy of the logged-in user: the one value file of the hive.
std::filesystem::path RegistryValueFile() {
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(TheWorld().folders.root() / "registry")) {
    if (entry.is_regular_file() && entry.path().extension() == ".value") return entry.path();
  }
  std::abort();
}

void AppFloorDurable(benchmark::State& state) {
  FloorWrite(state, {TheWorld().folders.dataDir() / "Setting.xml"}, true);
}
void AppFloorUnsynced(benchmark::State& state) {
  FloorWrite(state, {TheWorld().folders.dataDir() / "Setting.xml"}, false);
}
// A user write saves the user file and the registry copy: two durable saves.
void UserFloorDurable(benchmark::State& state) {
  FloorWrite(state, {TheWorld().folders.userDir() / "Setting.ncfg", RegistryValueFile()}, true);
}

void QSettingsSetValueSync(benchmark::State& state) {
  const QString file =
      QString::fromStdString((TheWorld().folders.dataDir() / "qsettings.ini").string());
  QSettings settings(file, QSettings::IniFormat);
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
    settings.setValue(QString::fromWCharArray(key.name), QString::fromWCharArray(key.defaultValue));
  settings.sync();
  const QString key = QString::fromWCharArray(kAppKey);
  const QString a = QString::fromWCharArray(kValueA);
  const QString b = QString::fromWCharArray(kValueB);
  bool flip = false;
  for (auto _ : state) {
    settings.setValue(key, (flip = !flip) ? b : a);
    settings.sync();
  }
}

void SqliteUpsert(benchmark::State& state, const char* journalMode) {
  const std::string file =
      (TheWorld().folders.dataDir() / (std::string("settings-") + journalMode + ".db")).string();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journalMode).c_str(), nullptr, nullptr,
               nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT)", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    const std::string name = CStrConv::unicode_2_utf8(key.name);
    const std::string value = CStrConv::unicode_2_utf8(key.defaultValue);
    sqlite3_bind_text(upsert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
  const std::string key = CStrConv::unicode_2_utf8(kAppKey);
  const std::string a = CStrConv::unicode_2_utf8(kValueA);
  const std::string b = CStrConv::unicode_2_utf8(kValueB);
  bool flip = false;
  for (auto _ : state) {
    const std::string& value = (flip = !flip) ? b : a;
    sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, value.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
    sqlite3_reset(upsert);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

void SqliteUpsertDelete(benchmark::State& state) { SqliteUpsert(state, "DELETE"); }
void SqliteUpsertWal(benchmark::State& state) { SqliteUpsert(state, "WAL"); }

// ---- Login with full files: event 101 with 4 reads the user file, writes
// both copies back and applies the overrides.

void StoreLogin(benchmark::State& state) {
  World& world = TheWorld();
  for (const nvcommon::SettingKey& key : nvcommon::UserSettingKeys()) {
    if (key.kind != nvcommon::SettingKind::kMarker)
      world.store->SetUserConfig(key.name, (std::wstring(key.name) + L" value").c_str(), 0);
  }
  StoreLoop(state, [&world](CQLMSetting&, bool) {
    world.host.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  });
}

// ---- Start-up of the store: made and "Setting.xml" read, as Dll_Startup does.

void StoreStartup(benchmark::State& state) {
  World& world = TheWorld();
  CountingFileSystem fs;
  const long writes = WriteSyscalls();
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    qlm_module::ModuleContext module;
    CQLMSetting store(module, fs,
                      os::RegistryHive(fs, world.folders.root().string() + "/registry/"),
                      [] { return std::wstring(L"qlm-host"); });
    store.LoadAppSettings();
  }
  PerOperation(state, fs, writes, start);
}

}  // namespace
}  // namespace qlm_bench

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  using namespace qlm_bench;
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"read/store_app", StoreGetAppConfig},
      {"read/store_user", StoreGetUserConfig},
      {"read/map", MapLookupCopy},
      {"read/qsettings", QSettingsValue},
      {"unchanged/store_app", StoreUnchangedAppWrite},
      {"unchanged/store_user", StoreUnchangedUserWrite},
      {"app_write/store", StoreAppWrite},
      {"app_write/floor", AppFloorDurable},
      {"app_write/floor_unsynced", AppFloorUnsynced},
      {"app_write/qsettings", QSettingsSetValueSync},
      {"app_write/sqlite_delete", SqliteUpsertDelete},
      {"app_write/sqlite_wal", SqliteUpsertWal},
      {"apply_ten/store", StoreApplyTen},
      {"apply_ten/floor", AppFloorDurable},
      {"user_write/store", StoreUserWrite},
      {"user_write/floor", UserFloorDurable},
      {"login/store", StoreLogin},
      {"startup/store", StoreStartup},
  };
  for (const auto& [name, function] : benchmarks) benchmark::RegisterBenchmark(name, function);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
