/*
 * Exercises the store commands through the command registry and the store's lower-level helpers.
 * The StoreCommands fixture gives each test a fresh temporary folder, a task runner and a registry
 * that allows every store command for window main. Its StoreManager is rooted at a subfolder of
 * that temporary folder. Commands go through call(), so each one waits for its reply. The
 * standalone tests build their own registries or managers to cover damaged files, error texts,
 * cleanup of interrupted writes, atomic writes under kill, name rules and the choice of data
 * folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "core/store/store.h"
#include "core/store/store_commands.h"
#include "dispatch_helper.h"

namespace lumora::store {
namespace {

namespace fs = std::filesystem;
using bridge::Json;
using testing::call;
using testing::error_of;
using testing::value_of;

// Each instance owns a fresh folder under the system temp directory; mkdtemp replaces the six X
// characters to make the name unique. The destructor removes the folder recursively, so anything a
// test leaves inside goes with it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "lumora-store-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the whole file into a string. A missing file yields an empty string because nothing can be
// read from the unopened stream.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or truncates the file. The temporary stream is flushed and closed at the end of the
// statement, so the text is on disk before the next line runs.
void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

class StoreCommands : public ::testing::Test {
 protected:
  // Grants window main each store command under its plugin:store| name. It then registers the
  // handlers against a manager whose data subfolder this fixture never creates.
  StoreCommands() {
    for (const char* c : {"load", "get_store", "set", "get", "has", "delete", "clear", "reset", "keys", "values", "entries", "length",
                          "reload", "save"}) {
      registry.allow("main", std::string("plugin:store|") + c);
    }
    register_store_commands(registry, std::make_shared<StoreManager>(dir.path() / "vn.lumora.desktop", runner));
  }
  bridge::Outcome store(const std::string& command, const Json& args) { return call(registry, "plugin:store|" + command, args); }
  // Returns the resource id from load. If the command fails, it records a non-fatal failure and
  // returns the error marker instead.
  Json load(const std::string& name, const Json& options = nullptr) {
    const auto out = store("load", {{"path", name}, {"options", options}});
    EXPECT_TRUE(out.is_ok()) << error_of(out);
    return value_of(out);
  }
  fs::path file(const std::string& name) const { return dir.path() / "vn.lumora.desktop" / name; }

  // Declared first so it is destroyed last, after the runner and registry that work inside the
  // folder.
  TempDir dir;
  runtime::TaskRunner runner{2};
  bridge::CommandRegistry registry;
};

TEST_F(StoreCommands, KeyValueOperations) {
  const Json rid = load("device.json", {{"defaults", {{"theme", "dark"}}}});
  ASSERT_TRUE(rid.is_number());
  EXPECT_EQ(read(file("device.json")), R"({"theme":"dark"})") << "a missing file is created at load";

  struct Step {
    const char* command;
    Json args;
    Json expected;
  };
  // The steps run in order against one handle, and each expectation depends on the steps before
  // it. get answers [value, found], and a key set to null still counts as present. keys, values
  // and entries come back sorted by key rather than in insertion order. delete answers whether
  // anything was removed. clear empties the store, while reset brings back only the load defaults.
  const Step steps[] = {
      {"get", {{"key", "deviceId"}}, Json::array({nullptr, false})},
      {"set", {{"key", "deviceId"}, {"value", "abc"}}, nullptr},
      {"get", {{"key", "deviceId"}}, Json::array({"abc", true})},
      {"set", {{"key", "n"}, {"value", nullptr}}, nullptr},
      {"get", {{"key", "n"}}, Json::array({nullptr, true})},
      {"has", {{"key", "n"}}, true},
      {"length", Json::object(), 3},
      {"keys", Json::object(), Json::array({"deviceId", "n", "theme"})},
      {"values", Json::object(), Json::array({"abc", nullptr, "dark"})},
      {"entries", Json::object(), Json::array({Json::array({"deviceId", "abc"}), Json::array({"n", nullptr}), Json::array({"theme", "dark"})})},
      {"delete", {{"key", "n"}}, true},
      {"delete", {{"key", "n"}}, false},
      {"has", {{"key", "n"}}, false},
      {"clear", Json::object(), nullptr},
      {"length", Json::object(), 0},
      {"reset", Json::object(), nullptr},
      {"entries", Json::object(), Json::array({Json::array({"theme", "dark"})})},
      {"set", {{"key", "deviceId"}, {"value", {{"nested", Json::array({1, 2})}}}}, nullptr},
      {"save", Json::object(), nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.command) + " " + step.args.dump());
    Json args = step.args;
    // The handle is added here so the rows need not repeat it.
    args["rid"] = rid;
    EXPECT_EQ(value_of(store(step.command, args)), step.expected);
  }
  // Compared as parsed JSON, so key order in the file does not matter. The nested value set after
  // reset must be on disk once save has run.
  EXPECT_EQ(Json::parse(read(file("device.json"))), (Json{{"theme", "dark"}, {"deviceId", {{"nested", {1, 2}}}}}));
}

TEST_F(StoreCommands, HandlesAreSharedPerFileAndFoundByName) {
  // get_store finds only stores already loaded; an unloaded name answers null rather than an
  // error.
  EXPECT_EQ(value_of(store("get_store", {{"path", "query-cache.json"}})), nullptr);
  const Json rid = load("query-cache.json");
  EXPECT_EQ(load("query-cache.json"), rid);
  EXPECT_EQ(value_of(store("get_store", {{"path", "query-cache.json"}})), rid);
  EXPECT_NE(load("device.json"), rid);
}

TEST_F(StoreCommands, RefusesNamesThatAreNotPlainJsonFileNames) {
  // These names contain parent references, slashes, an absolute path, a "..", the wrong extension,
  // an empty stem, a backslash, or nothing at all. Each is refused before any file access.
  for (const char* name : {"../escape.json", "a/b.json", "/etc/passwd.json", "..json", "x..json", "notes.txt", ".json", "a\\b.json", ""}) {
    SCOPED_TRACE(name);
    const auto out = store("load", {{"path", name}});
    EXPECT_FALSE(out.is_ok());
    EXPECT_NE(error_of(out).find("invalid store name"), std::string::npos) << error_of(out);
  }
  // Neither escaping name created anything outside the data folder or a subfolder inside it.
  EXPECT_FALSE(fs::exists(dir.path() / "escape.json"));
  EXPECT_FALSE(fs::exists(dir.path() / "vn.lumora.desktop" / "a"));
}

TEST_F(StoreCommands, ArgumentErrorsAreAnswered) {
  const Json rid = load("device.json");
  // The error texts are compared exactly, because the page receives them verbatim.
  EXPECT_EQ(error_of(store("get", {{"rid", 999}, {"key", "k"}})), "store resource 999 not found");
  EXPECT_EQ(error_of(store("get", {{"key", "k"}})), "missing required argument `rid`");
  EXPECT_EQ(error_of(store("get", {{"rid", rid}, {"key", 5}})), "argument `key` must be a string");
  EXPECT_EQ(error_of(store("load", {{"path", 3}})), "argument `path` must be a string");
}

TEST_F(StoreCommands, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  // The contents are invalid JSON, a JSON array, a JSON string and an empty file, which are all
  // things that are not an object. Each round gets its own folder, runner and registry, so copies
  // moved aside in earlier rounds are not counted again.
  for (const std::string content : {"{not json", "[1,2,3]", "\"text\"", ""}) {
    SCOPED_TRACE(content);
    TempDir other;
    runtime::TaskRunner r(1);
    bridge::CommandRegistry reg;
    reg.allow("main", "plugin:store|load");
    reg.allow("main", "plugin:store|length");
    const fs::path folder = other.path() / "app";
    fs::create_directories(folder);
    write(folder / "query-cache.json", content);
    register_store_commands(reg, std::make_shared<StoreManager>(folder, r));

    const Json rid = value_of(call(reg, "plugin:store|load", {{"path", "query-cache.json"}}));
    EXPECT_EQ(value_of(call(reg, "plugin:store|length", {{"rid", rid}})), 0);
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // An rfind starting at position 0 is a prefix test. The live query-cache.json does not match
      // it, so only moved copies are counted.
      if (entry.path().filename().string().rfind("query-cache.json.corrupt-", 0) == 0) {
        ++moved;
        EXPECT_EQ(read(entry.path()), content) << "the damaged file is kept as it was";
      }
    }
    // Exactly one copy per round: the damaged file was moved once and kept byte for byte.
    EXPECT_EQ(moved, 1);
  }
}

TEST_F(StoreCommands, ReloadReadsWhatIsOnDisk) {
  const Json rid = load("device.json");
  ASSERT_TRUE(store("set", {{"rid", rid}, {"key", "a"}, {"value", 1}}).is_ok());
  write(file("device.json"), R"({"b": 2})");
  EXPECT_EQ(value_of(store("keys", {{"rid", rid}})), Json::array({"a"})) << "reads are served from memory";
  // reload replaces the memory copy with the file. Key a was saved by set but then overwritten on
  // disk, so only b remains.
  ASSERT_TRUE(store("reload", {{"rid", rid}}).is_ok());
  EXPECT_EQ(value_of(store("entries", {{"rid", rid}})), Json::array({Json::array({"b", 2})}));
}

// Four threads each set 25 distinct keys through the same handle, 100 keys in all. The file must
// hold every one, so no save may drop another thread's change. 3-24 is the final key of one
// thread.
TEST_F(StoreCommands, ConcurrentChangesAllReachTheFile) {
  const Json rid = load("device.json");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        const auto out = store("set", {{"rid", rid}, {"key", std::to_string(t) + "-" + std::to_string(i)}, {"value", i}});
        EXPECT_TRUE(out.is_ok()) << error_of(out);
      }
    });
  }
  for (auto& t : threads) t.join();
  const Json on_disk = Json::parse(read(file("device.json")));
  EXPECT_EQ(on_disk.size(), 100u);
  EXPECT_EQ(on_disk["3-24"], 24);
  // No temporary files are left behind.
  for (const auto& entry : fs::directory_iterator(file("device.json").parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// Error texts reach the page: they may name the store file, never the folder
// it lives in; and a name the store accepts must also fit its temporary names.
TEST(StoreErrors, NeverShowTheDataFolderAndLongNamesAreRefusedUpFront) {
  // With .json appended, this name is exactly kMaxStoreNameBytes long, the largest accepted. The
  // error text says 200, which means 195 a's.
  const std::string longest(kMaxStoreNameBytes - 5, 'a');
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> prepare;  // dir: the data folder (may not exist yet)
    std::string name;
    bool fail_on_save;  // else the load fails
    std::string expected;
  };
  // The first case puts a regular file where the data folder should be. The second loads normally
  // and then breaks the save. The last three exceed the byte limit, including the 245-byte name,
  // which the same 200-byte rule refuses.
  const Case cases[] = {
      {"the data folder cannot be created", [](const fs::path& dir) { write(dir, "a file where the folder goes"); },
       "device.json", false, "cannot create the data folder"},
      {"the file cannot be replaced", nullptr, "device.json", true, "failed to save store: cannot replace device.json"},
      {"a name of 255 bytes", nullptr, std::string(250, 'n') + ".json", false, "invalid store name: longer than 200 bytes"},
      {"a name of 245 bytes", nullptr, std::string(240, 'n') + ".json", false, "invalid store name: longer than 200 bytes"},
      {"a name one byte too long", nullptr, longest + "b.json", false, "invalid store name: longer than 200 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home;
    const fs::path dir = home.path() / "vn.lumora.desktop";
    if (c.prepare) c.prepare(dir);
    runtime::TaskRunner r(1);
    bridge::CommandRegistry reg;
    for (const char* command : {"load", "set"}) reg.allow("main", std::string("plugin:store|") + command);
    register_store_commands(reg, std::make_shared<StoreManager>(dir, r));

    auto out = call(reg, "plugin:store|load", {{"path", c.name}});
    // The load succeeded; replacing the store file with a same-named directory makes the save
    // triggered by set unable to replace it.
    if (c.fail_on_save) {
      ASSERT_TRUE(out.is_ok()) << error_of(out);
      fs::remove(dir / c.name);
      fs::create_directory(dir / c.name);
      out = call(reg, "plugin:store|set", {{"rid", value_of(out)}, {"key", "k"}, {"value", 1}});
    }
    ASSERT_FALSE(out.is_ok());
    // A prefix test, so an error may add detail after the expected text.
    EXPECT_EQ(error_of(out).rfind(c.expected, 0), 0U) << error_of(out);
    // Whatever failed, the text must not contain the temporary home path.
    EXPECT_EQ(error_of(out).find(home.path().string()), std::string::npos) << error_of(out);
  }

  // The longest accepted name is written, temporary file and all.
  TempDir home;
  runtime::TaskRunner r(1);
  bridge::CommandRegistry reg;
  for (const char* command : {"load", "set"}) reg.allow("main", std::string("plugin:store|") + command);
  // Here the manager is rooted directly at home, which already exists. The longest accepted name
  // must survive both the load and the save through its temporary file.
  register_store_commands(reg, std::make_shared<StoreManager>(home.path(), r));
  const auto rid = call(reg, "plugin:store|load", {{"path", longest + ".json"}});
  ASSERT_TRUE(rid.is_ok()) << error_of(rid);
  const auto saved = call(reg, "plugin:store|set", {{"rid", value_of(rid)}, {"key", "k"}, {"value", 1}});
  EXPECT_TRUE(saved.is_ok()) << error_of(saved);
  EXPECT_EQ(read(home.path() / (longest + ".json")), R"({"k":1})");
}

// What a write left behind when its process died is cleared at start; a
// running writer's file and everything else stay.
TEST(StoreStart, RemovesTemporaryFilesOfInterruptedWrites) {
  TempDir home;
  const fs::path dir = home.path();
  // The child exits at once and is reaped. Right after the wait, its pid names a process that is
  // not running.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string gone = std::to_string(dead);
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  // Removed: temporary names of the dead pid with any counter, an empty counter, or a suffix that
  // is not a pid. Kept: temporary files of pid 1 and of this process, the store file, a name that
  // ends in .json, a corrupt copy, and a temporary file of a non-.json name.
  const Case cases[] = {
      {"device.json.tmp-" + gone + "-0", true},
      {"query-cache.json.tmp-" + gone + "-4294967295", true},
      {"device.json.tmp-garbage", true},
      {"device.json.tmp-" + gone + "-", true},
      {"device.json.tmp-1-0", false},  // process 1 is always running
      {"device.json.tmp-" + self + "-3", false},
      {"device.json", false},
      {"a.json.tmp-" + gone + "-0.json", false},  // a store file with an odd name
      {"device.json.corrupt-1700000000000", false},
      {"notes.txt.tmp-" + gone + "-0", false},
  };
  for (const auto& c : cases) write(dir / c.name, "{}");
  // A directory with a temporary-looking name must survive, so only files are removed.
  fs::create_directory(dir / ("folder.json.tmp-" + gone + "-0"));

  runtime::TaskRunner r(1);
  // Constructing the manager runs the cleanup; no command is dispatched.
  StoreManager manager(dir, r);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(dir / ("folder.json.tmp-" + gone + "-0")));
  // A folder that does not exist reports zero removals instead of failing.
  EXPECT_EQ(remove_interrupted_writes(dir / "missing"), 0U);
}

// A process killed in the middle of writing leaves either the old or the new
// file, never a torn one.
TEST(StoreFileWrite, KillDuringWriteLeavesAParsableFile) {
  TempDir dir;
  const fs::path target = dir.path() / "device.json";
  // Generation -1 marks the starting file. Any file the parent later parses must show at least 3.
  write_file_atomically(target, R"({"generation":-1})");
  for (int round = 0; round < 5; ++round) {
    // A pipe lets the child tell the parent that writes have begun.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Large values make each write long enough to be interrupted.
      const std::string filler(256 * 1024, 'x');
      // The child rewrites the file forever. It signals once generation 3 has been fully written,
      // so every kill lands during some later write.
      for (int generation = 0;; ++generation) {
        write_file_atomically(target, Json{{"generation", generation}, {"filler", filler}}.dump());
        if (generation == 3) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const Json parsed = Json::parse(read(target), nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << "round " << round;
    // The file parses whole even though the kill hit a write at an arbitrary point. It is either
    // that write's result or an earlier complete one.
    EXPECT_GE(parsed["generation"].get<int>(), 3);
  }
}

TEST(StoreNames, PlainJsonFileNamesOnly) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Exactly kMaxStoreNameBytes long, the largest accepted; the "y" case is one byte over.
  const std::string longest = std::string(kMaxStoreNameBytes - 5, 'x') + ".json";
  // Inner dots are accepted, as in a.b.json and x.json.json, but ".." is not. The extension must
  // be lowercase .json, and there must be a non-empty stem before it.
  const Case cases[] = {{"query-cache.json", true}, {"device.json", true}, {"a.b.json", true},   {"x.json.json", true},
                        {"../a.json", false},       {"a/b.json", false},   {"..json", false},    {".json", false},
                        {"a.JSON", false},          {"a.json/", false},    {"a\\b.json", false}, {"", false},
                        {longest, true},            {"y" + longest, false}};
  for (const auto& c : cases) EXPECT_EQ(is_valid_store_name(c.name), c.valid) << c.name;
}

TEST(StoreDataDir, FollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  // An absolute XDG_DATA_HOME is used as the base, with the app id appended.
  EXPECT_EQ(default_data_dir("vn.lumora.desktop"), fs::path("/data/home/vn.lumora.desktop"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", ::getenv("HOME") != nullptr ? ::getenv("HOME") : "/root", 1);
  // A relative XDG_DATA_HOME is ignored and the folder falls back to HOME/.local/share.
  EXPECT_EQ(default_data_dir("vn.lumora.desktop"), fs::path(::getenv("HOME")) / ".local/share/vn.lumora.desktop");
  if (saved != nullptr) {
    ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace lumora::store
