// The settings store against its floors and peers, side by side in one run:
// reads against a plain hash map and QSettings, unchanged writes, accepted
// application and user writes against a bare durable write of the same bytes,
// QSettings and SQLite, the same with large lists and many foreign entries,
// and login. Peers run in turn, round by round (interleaved.h), so that every
// ratio compares one moment of the disk. scripts/bench prints the ratios.
// With QLM_BENCH_SYSCALLS set, only fixed runs of one operation are
// registered, for scripts/bench to count their system calls under strace.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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
#include "interleaved.h"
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

// ---- Reads: the store's two families, a plain map looked up by view and
// QSettings, 1000 reads of each per round.

constexpr int kReadsPerRound = 1000;

// Hashes any wide text the same way, so that a map keyed by std::wstring
// can be looked up by a view without building a key string.
struct WideHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view text) const {
    return std::hash<std::wstring_view>{}(text);
  }
};

void Reads(benchmark::State& state) {
  CQLMSetting& store = *TheWorld().store;
  // The same lookup in a plain map of the application family, copied out.
  // The key arrives as a pointer, as the store's does, and is looked up by
  // view: a peer that built a temporary string at each lookup would flatter
  // the store.
  std::unordered_map<std::wstring, std::wstring, WideHash, std::equal_to<>> map;
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
    map.emplace(key.name, key.defaultValue);
  map[kAppKey] = kValueA;
  const QString file =
      QString::fromStdString((TheWorld().folders.root() / "qsettings-read.ini").string());
  QSettings settings(file, QSettings::IniFormat);
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
    settings.setValue(QString::fromWCharArray(key.name), QString::fromWCharArray(key.defaultValue));
  const QString qkey = QString::fromWCharArray(kAppKey);
  settings.setValue(qkey, QString::fromWCharArray(kValueA));
  settings.sync();

  const wchar_t* const appKey = kAppKey;
  const wchar_t* const userKey = kUserKey;
  benchmark::DoNotOptimize(appKey);
  benchmark::DoNotOptimize(userKey);
  wchar_t buffer[kBufferSize];
  RunInterleaved(
      state,
      {
          {"store_app",
           [&] {
             benchmark::DoNotOptimize(store.GetAppConfig(appKey, buffer, kBufferSize, L""));
             benchmark::ClobberMemory();
           }},
          {"store_user",
           [&] {
             benchmark::DoNotOptimize(store.GetUserConfig(userKey, buffer, kBufferSize, L""));
             benchmark::ClobberMemory();
           }},
          {"map",
           [&] {
             auto found = map.find(std::wstring_view(appKey));
             std::wmemcpy(buffer, found->second.c_str(), found->second.size() + 1);
             benchmark::DoNotOptimize(buffer);
             benchmark::ClobberMemory();
           }},
          {"qsettings",
           [&] {
             QString value = settings.value(qkey).toString();
             benchmark::DoNotOptimize(value);
           }},
      },
      kReadsPerRound);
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

// ---- The floor: the bytes of the saved file, written to a temporary file
// in the same folder, fsync, rename, fsync of the folder; or without the
// fsyncs. One replacement per file the store saves for the change.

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

class Floor {
 public:
  // The store's files as they are now are the bytes the floor writes.
  Floor(const std::vector<std::filesystem::path>& savedFiles, bool durable) : durable_(durable) {
    for (const std::filesystem::path& saved : savedFiles) {
      targets_.emplace_back(saved.parent_path() / ("floor-" + saved.filename().string()),
                            ReadBytes(saved));
      bytes_ += static_cast<double>(targets_.back().second.size());
    }
  }
  void operator()() const {
    for (const auto& [target, content] : targets_) ReplaceFile(target, content, durable_);
  }
  double bytes() const { return bytes_; }

 private:
  std::vector<std::pair<std::filesystem::path, std::string>> targets_;
  double bytes_ = 0;
  bool durable_;
};

std::filesystem::path AppFile() { return TheWorld().folders.dataDir() / "Setting.xml"; }

// The registry copy of the logged-in user: the hive's one file of the value
// "Setting" (the floors' own copies lie beside it, named "floor-...").
std::filesystem::path RegistryValueFile() {
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(TheWorld().folders.root() / "registry")) {
    if (entry.is_regular_file() && entry.path().filename() == "Setting.value") return entry.path();
  }
  std::abort();
}

// A user write saves the user file and the registry copy: two durable saves.
Floor UserFloor() {
  return Floor({TheWorld().folders.userDir() / "Setting.ncfg", RegistryValueFile()}, true);
}

// ---- Peers of an application write: QSettings and SQLite, each keeping
// the application family, the one key changed per write.

class QSettingsPeer {
 public:
  QSettingsPeer()
      : settings_(QString::fromStdString((TheWorld().folders.dataDir() / "qsettings.ini").string()),
                  QSettings::IniFormat) {
    for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
      settings_.setValue(QString::fromWCharArray(key.name),
                         QString::fromWCharArray(key.defaultValue));
    settings_.sync();
  }
  void operator()() {
    settings_.setValue(key_, (flip_ = !flip_) ? b_ : a_);
    settings_.sync();
  }

 private:
  QSettings settings_;
  const QString key_ = QString::fromWCharArray(kAppKey);
  const QString a_ = QString::fromWCharArray(kValueA);
  const QString b_ = QString::fromWCharArray(kValueB);
  bool flip_ = false;
};

// SQLite with synchronous=FULL, in the journal mode given.
class SqlitePeer {
 public:
  explicit SqlitePeer(const char* journalMode) {
    const std::string file =
        (TheWorld().folders.dataDir() / (std::string("settings-") + journalMode + ".db")).string();
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, (std::string("PRAGMA journal_mode=") + journalMode).c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert_, nullptr);
    for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
      Upsert(CStrConv::unicode_2_utf8(key.name), CStrConv::unicode_2_utf8(key.defaultValue));
  }
  ~SqlitePeer() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  SqlitePeer(const SqlitePeer&) = delete;
  SqlitePeer& operator=(const SqlitePeer&) = delete;

  void operator()() { Upsert(key_, (flip_ = !flip_) ? b_ : a_); }
  bool failed() const { return failed_; }

 private:
  void Upsert(const std::string& key, const std::string& value) {
    sqlite3_bind_text(upsert_, 1, key.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, value.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(upsert_) != SQLITE_DONE) failed_ = true;
    sqlite3_reset(upsert_);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  const std::string key_ = CStrConv::unicode_2_utf8(kAppKey);
  const std::string a_ = CStrConv::unicode_2_utf8(kValueA);
  const std::string b_ = CStrConv::unicode_2_utf8(kValueB);
  bool flip_ = false;
  bool failed_ = false;
};

// One accepted write of the store, its value flipping each time, with its
// file-system calls and fsyncs counted.
std::function<void()> StoreWrite(bool user, const wchar_t* key) {
  return [user, key, flip = false]() mutable {
    CQLMSetting& store = *TheWorld().store;
    const wchar_t* value = (flip = !flip) ? kValueB : kValueA;
    if (user) {
      store.SetUserConfig(key, value, 0);
    } else {
      store.SetAppConfig(key, value, 0);
    }
  };
}

// Runs the store's write and its peers in turn, then the store's figures.
void StoreAgainst(benchmark::State& state, std::function<void()> store, std::vector<Peer> peers,
                  double floorBytes) {
  World& world = TheWorld();
  world.fs.Reset();
  peers.insert(peers.begin(), Peer{"store", std::move(store)});
  RunInterleaved(state, peers);
  // Only the store's calls go through the counting file system.
  const double n = static_cast<double>(state.iterations());
  state.counters["fs_calls"] = static_cast<double>(world.fs.calls) / n;
  state.counters["fsyncs"] = static_cast<double>(world.fs.syncs) / n;
  state.counters["floor_bytes"] = floorBytes;
}

// ---- Accepted writes with their durable save.

void AppWrite(benchmark::State& state) {
  auto store = StoreWrite(false, kAppKey);
  store();
  Floor floor({AppFile()}, true);
  Floor unsynced({AppFile()}, false);
  QSettingsPeer qsettings;
  SqlitePeer sqliteDelete("DELETE");
  SqlitePeer sqliteWal("WAL");
  StoreAgainst(state, store,
               {{"floor", [&] { floor(); }},
                {"floor_unsynced", [&] { unsynced(); }},
                {"qsettings", [&] { qsettings(); }},
                {"sqlite_delete", [&] { sqliteDelete(); }},
                {"sqlite_wal", [&] { sqliteWal(); }}},
               floor.bytes());
  if (sqliteDelete.failed() || sqliteWal.failed()) state.SkipWithError("an SQLite upsert failed");
}

// An Apply of ten changed application settings: one save of the file.
void ApplyTen(benchmark::State& state) {
  auto apply = [flip = false]() mutable {
    CQLMSetting& store = *TheWorld().store;
    flip = !flip;
    store.BeginChanges();
    for (int i = 0; i < 10; ++i) {
      const std::wstring key = L"KSBenchApply" + std::to_wstring(i);
      store.SetAppConfig(key.c_str(), flip ? kValueB : kValueA, 0);
    }
    store.CommitChanges();
  };
  apply();
  Floor floor({AppFile()}, true);
  StoreAgainst(state, apply, {{"floor", [&] { floor(); }}}, floor.bytes());
}

void UserWrite(benchmark::State& state) {
  auto store = StoreWrite(true, kUserKey);
  store();
  Floor floor = UserFloor();
  StoreAgainst(state, store, {{"floor", [&] { floor(); }}}, floor.bytes());
}

// ---- Large values: a block list of 10,000 ids and a white list at the
// 19,999 characters the Safety policy page allows.

std::wstring IdList(int firstId, std::size_t limit) {
  std::wstring list;
  for (int id = firstId;; ++id) {
    const std::wstring next = (list.empty() ? L"" : L",") + std::to_wstring(id);
    if (list.size() + next.size() > limit) return list;
    list += next;
  }
}

// Sets both lists for the scope of a benchmark, and empties them after it.
class LargeLists {
 public:
  LargeLists() {
    CQLMSetting& store = *TheWorld().store;
    store.SetUserConfig(nvcommon::UserKeyName(UserKey::KSBlockUserList),
                        IdList(1000000, 10000 * 8 - 1).c_str(), 0);
    store.SetUserConfig(nvcommon::UserKeyName(UserKey::KSSpecifyUserList),
                        IdList(2000000, 19999).c_str(), 0);
  }
  ~LargeLists() {
    CQLMSetting& store = *TheWorld().store;
    store.SetUserConfig(nvcommon::UserKeyName(UserKey::KSBlockUserList), L"", 0);
    store.SetUserConfig(nvcommon::UserKeyName(UserKey::KSSpecifyUserList), L"", 0);
  }
  LargeLists(const LargeLists&) = delete;
  LargeLists& operator=(const LargeLists&) = delete;
};

void UserWriteLargeLists(benchmark::State& state) {
  LargeLists lists;
  auto store = StoreWrite(true, kUserKey);
  store();
  Floor floor = UserFloor();
  StoreAgainst(state, store, {{"floor", [&] { floor(); }}}, floor.bytes());
}

// ---- An application write while "Setting.xml" keeps entries of keys
// outside the catalogue (another version's, say): the store keeps them
// through every save, so its cost should grow with them as the floor's does.

class ForeignEntries {
 public:
  explicit ForeignEntries(int count) : saved_(ReadBytes(AppFile())) {
    std::string entries;
    for (int i = 0; i < count; ++i)
      entries += "<Entry name=\"KSForeign" + std::to_string(i) + "\">value " + std::to_string(i) +
                 "</Entry>\r\n";
    std::string document = saved_;
    const std::size_t end = document.find("</Application>");
    if (end == std::string::npos) std::abort();
    document.insert(end, entries);
    ReplaceFile(AppFile(), document, false);
  }
  ~ForeignEntries() { ReplaceFile(AppFile(), saved_, false); }
  ForeignEntries(const ForeignEntries&) = delete;
  ForeignEntries& operator=(const ForeignEntries&) = delete;

 private:
  std::string saved_;
};

void AppWriteForeignEntries(benchmark::State& state) {
  ForeignEntries foreign(static_cast<int>(state.range(0)));
  auto store = StoreWrite(false, kAppKey);
  store();
  Floor floor({AppFile()}, true);
  StoreAgainst(state, store, {{"floor", [&] { floor(); }}}, floor.bytes());
}

// ---- Login with full files: event 101 with 4 reads the user file, writes
// both copies back and applies the overrides.

void FillUserSettings() {
  World& world = TheWorld();
  for (const nvcommon::SettingKey& key : nvcommon::UserSettingKeys()) {
    if (key.kind != nvcommon::SettingKind::kMarker && key.id != UserKey::KSBlockUserList &&
        key.id != UserKey::KSSpecifyUserList)
      world.store->SetUserConfig(key.name, (std::wstring(key.name) + L" value").c_str(), 0);
  }
}

void LoginLoop(benchmark::State& state) {
  World& world = TheWorld();
  StoreLoop(state, [&world](CQLMSetting&, bool) {
    world.host.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  });
}

void StoreLogin(benchmark::State& state) {
  FillUserSettings();
  LoginLoop(state);
}

void StoreLoginLargeLists(benchmark::State& state) {
  FillUserSettings();
  LargeLists lists;
  LoginLoop(state);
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

// ---- Fixed runs of one operation, for strace: scripts/bench counts the
// system calls of each and subtracts those of the empty run.

constexpr int kCountedOperations = 400;

void RegisterCountedRuns() {
  World& world = TheWorld();  // made before strace's count matters
  FillUserSettings();
  static std::optional<Floor> floor;  // lives as long as the registered runs
  floor.emplace(UserFloor());
  const std::pair<const char*, std::function<void()>> runs[] = {
      {"syscalls/none", [] {}},
      {"syscalls/unchanged_user_write",
       [&world] { world.store->SetUserConfig(kUserKey, kValueA, 0); }},
      {"syscalls/user_write", StoreWrite(true, kUserKey)},
      {"syscalls/user_floor", [] { (*floor)(); }},
      {"syscalls/app_write", StoreWrite(false, kAppKey)},
  };
  world.store->SetUserConfig(kUserKey, kValueA, 0);
  for (const auto& [name, run] : runs) {
    benchmark::RegisterBenchmark(name, [run](benchmark::State& state) {
      for (auto _ : state) run();
    })->Iterations(kCountedOperations);
  }
}

}  // namespace
}  // namespace qlm_bench

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  using namespace qlm_bench;
  if (std::getenv("QLM_BENCH_SYSCALLS") != nullptr) {
    RegisterCountedRuns();
  } else {
    // Disk peers get more rounds: their ratios are the noisiest.
    constexpr double kDiskRounds = 1.0;  // seconds of rounds per repetition
    const std::tuple<const char*, void (*)(benchmark::State&), double> benchmarks[] = {
        {"read", Reads, 0},
        {"unchanged/store_app", StoreUnchangedAppWrite, 0},
        {"unchanged/store_user", StoreUnchangedUserWrite, 0},
        {"app_write", AppWrite, kDiskRounds},
        {"apply_ten", ApplyTen, kDiskRounds},
        {"user_write", UserWrite, kDiskRounds},
        {"user_write_large_lists", UserWriteLargeLists, kDiskRounds},
        {"login/store", StoreLogin, 0},
        {"login/large_lists", StoreLoginLargeLists, 0},
        {"startup/store", StoreStartup, 0},
    };
    for (const auto& [name, function, seconds] : benchmarks) {
      benchmark::internal::Benchmark* added = benchmark::RegisterBenchmark(name, function);
      if (seconds > 0) added->MinTime(seconds)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("app_write_foreign", AppWriteForeignEntries)
        ->Arg(10000)
        ->Arg(100000)
        ->MinTime(kDiskRounds)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
