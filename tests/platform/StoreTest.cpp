#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/Store_Sqlite.h"

namespace {

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vantor-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File() const { return (dir_ / "sub" / "store.sqlite").string(); }

  std::filesystem::path dir_;
};

const std::string kKey = "Software/Vantor 4/4242";

TEST_F(Store, KeepsEachTypeExactlyAcrossReopening) {
  const std::string latin1 = "caf\xE9 \x01\xFF";
  {
    SqliteStore store(File());
    // Reading a missing store finds nothing and makes no file.
    EXPECT_FALSE(store.Read(kKey, "name"));
    EXPECT_FALSE(store.Exists(kKey, "name"));
    EXPECT_TRUE(store.Delete(kKey, "name"));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_TRUE(store.Check());
    EXPECT_FALSE(std::filesystem::exists(File()));

    ASSERT_TRUE(store.Write(kKey, "name", latin1)) << store.LastError();
    ASSERT_TRUE(store.Write(kKey, "minus zero", -0.0));
    ASSERT_TRUE(store.Write(kKey, "nan", std::nan("")));
    ASSERT_TRUE(store.Write(kKey, "big", int64_t(-9007199254740993)));
    ASSERT_TRUE(store.Write(kKey, "empty", std::string()));
  }
  SqliteStore store(File());
  EXPECT_EQ(store.Read(kKey, "name"), StoreValue(latin1));
  std::optional<StoreValue> zero = store.Read(kKey, "minus zero");
  ASSERT_TRUE(zero && std::holds_alternative<double>(*zero));
  EXPECT_TRUE(std::get<double>(*zero) == 0 && std::signbit(std::get<double>(*zero)));
  std::optional<StoreValue> nan = store.Read(kKey, "nan");
  ASSERT_TRUE(nan && std::holds_alternative<double>(*nan));
  EXPECT_TRUE(std::isnan(std::get<double>(*nan)));
  EXPECT_EQ(store.Read(kKey, "big"), StoreValue(int64_t(-9007199254740993)));
  EXPECT_EQ(store.Read(kKey, "empty"), StoreValue(std::string()));
  EXPECT_TRUE(store.LastError().empty());

  // A second game on the same file sees the first one's writes at once, and the reverse.
  SqliteStore other(File());
  ASSERT_TRUE(other.Write(kKey, "from other", int64_t(2)));
  EXPECT_EQ(store.Read(kKey, "from other"), StoreValue(int64_t(2)));
  ASSERT_TRUE(store.Delete(kKey, "name"));
  EXPECT_FALSE(other.Exists(kKey, "name"));
}

TEST_F(Store, OverwritesDeletesAndFindsNamesLikeTheRegistry) {
  std::unique_ptr<SqliteStore> store = SqliteStore::InMemory();
  ASSERT_TRUE(store->Write(kKey, "Score", int64_t(10)));
  // An overwrite may change the type; names and keys ignore ASCII case and extra slashes.
  ASSERT_TRUE(store->Write("\\software\\VANTOR 4//4242/", "score", std::string("ten")));
  EXPECT_EQ(store->Read(kKey, "SCORE"), StoreValue(std::string("ten")));
  // Only ASCII folds: these are different names.
  ASSERT_TRUE(store->Write(kKey, "\xC9t\xE9", 1.5));
  EXPECT_FALSE(store->Exists(kKey, "\xE9t\xE9"));
  // The same name under another key is another value.
  EXPECT_FALSE(store->Exists("Software/Vantor 4/4243", "Score"));

  std::vector<StoreEntry> entries = store->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Key, kKey);
  EXPECT_EQ(entries[0].Name, "Score");  // the first writer's spelling stays
  EXPECT_EQ(entries[1].Name, "\xC9t\xE9");

  EXPECT_TRUE(store->Delete(kKey, "score"));
  EXPECT_FALSE(store->Exists(kKey, "Score"));
  EXPECT_TRUE(store->Delete(kKey, "score"));  // deleting what is gone is fine

  std::vector<StoreEntry> table;
  for (int place = 1; place <= 10; ++place) {
    table.push_back({kKey, "Name" + std::to_string(place), std::string("nobody")});
    table.push_back({kKey, "Value" + std::to_string(place), int64_t(0)});
  }
  ASSERT_TRUE(store->WriteAll(table));
  EXPECT_EQ(store->Entries().size(), 21u);
  EXPECT_EQ(store->Read(kKey, "Value10"), StoreValue(int64_t(0)));
}

TEST_F(Store, DamagedFileIsReportedNotUsed) {
  std::filesystem::create_directories(dir_ / "sub");
  {
    std::ofstream garbage(File(), std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  SqliteStore store(File());
  EXPECT_FALSE(store.Check());
  EXPECT_NE(store.LastError().find(File()), std::string::npos) << store.LastError();
  EXPECT_FALSE(store.Read(kKey, "name"));
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_FALSE(store.Write(kKey, "name", int64_t(1)));
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_FALSE(store.Delete(kKey, "name"));
  EXPECT_TRUE(store.Entries().empty());
  // The damaged file is left as it was for the player to look at.
  EXPECT_EQ(std::filesystem::file_size(File()), 4096u);

  // A store cut short (as by a copy that did not finish) is refused too.
  std::filesystem::remove(File());
  {
    SqliteStore good(File());
    std::vector<StoreEntry> many;
    for (int i = 0; i < 500; ++i)
      many.push_back({kKey, "v" + std::to_string(i), std::string(100, 'a')});
    ASSERT_TRUE(good.WriteAll(many));
  }
  std::filesystem::resize_file(File(), std::filesystem::file_size(File()) / 2);
  SqliteStore cut(File());
  EXPECT_FALSE(cut.Check());
  EXPECT_FALSE(cut.LastError().empty());
}

TEST_F(Store, TransactionsKeepAllOrNothing) {
  SqliteStore store(File());
  auto counter = [&store] {
    std::optional<StoreValue> value = store.Read(kKey, "n");
    return value ? std::get<int64_t>(*value) : -1;
  };
  ASSERT_TRUE(store.Write(kKey, "n", int64_t(1)));
  // A work that gives up leaves nothing of its writes, nested ones included.
  EXPECT_FALSE(store.Transact([](IStore &inside) {
    inside.Write(kKey, "n", int64_t(2));
    inside.Transact([](IStore &nested) { return nested.Write(kKey, "m", int64_t(3)); });
    return false;
  }));
  EXPECT_EQ(counter(), 1);
  EXPECT_FALSE(store.Exists(kKey, "m"));
  // A nested work that gives up undoes the whole.
  EXPECT_FALSE(store.Transact([](IStore &inside) {
    inside.Write(kKey, "n", int64_t(4));
    inside.Transact([](IStore &) { return false; });
    return true;
  }));
  EXPECT_EQ(counter(), 1);
  EXPECT_TRUE(store.Transact([](IStore &inside) {
    return inside.Write(kKey, "n", int64_t(5)) && inside.Delete(kKey, "n") &&
           inside.Write(kKey, "m", int64_t(6));
  }));
  EXPECT_EQ(counter(), -1);
  EXPECT_EQ(store.Read(kKey, "m"), StoreValue(int64_t(6)));
}

// Two games count up one value through read-modify-write transactions at once.
TEST_F(Store, TwoStoresOnOneFileLoseNoIncrement) {
  auto player = [this] {
    SqliteStore store(File());
    for (int i = 0; i < 60; ++i) {
      EXPECT_TRUE(store.Transact([](IStore &inside) {
        std::optional<StoreValue> value = inside.Read(kKey, "count");
        int64_t count = value ? std::get<int64_t>(*value) : 0;
        return inside.Write(kKey, "count", count + 1);
      })) << store.LastError();
    }
  };
  std::thread first(player), second(player);
  first.join();
  second.join();
  SqliteStore store(File());
  EXPECT_EQ(store.Read(kKey, "count"), StoreValue(int64_t(120)));
}

// Sixteen games start at once on a store that does not exist yet and each writes its own
// values: every write is kept and reports success, none meets a "locked" store.
TEST_F(Store, SixteenGamesOnOneNewFileLoseNoValue) {
  constexpr int games = 16, values = 8;
  std::vector<pid_t> children;
  for (int game = 0; game < games; ++game) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SqliteStore store(File());
      int failures = store.CheckReplacingDamage().empty() ? 0 : 1;
      for (int value = 0; value < values; ++value) {
        std::string name = "g" + std::to_string(game) + "v" + std::to_string(value);
        if (!store.Write(kKey, name, double(value))) ++failures;
        if (store.Read(kKey, name) != StoreValue(double(value))) ++failures;
      }
      ::_exit(failures);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  SqliteStore store(File());
  EXPECT_EQ(store.Entries().size(), size_t(games * values));
  EXPECT_FALSE(std::filesystem::exists(File() + ".damaged"));
}

// A store another program keeps locked longer than a game waits: the write fails and says
// so, and the file is neither called damaged nor moved aside; once free, it is used again.
TEST_F(Store, ALockedFileIsBusyNotDamaged) {
  SqliteStore holder(File());
  ASSERT_TRUE(holder.Write(kKey, "kept", int64_t(1)));
  sqlite3 *lock = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &lock), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  SqliteStore opening(File()), writing(File());
  for (SqliteStore *store : {&opening, &writing}) store->SetBusyTimeout(20);
  std::string report = opening.CheckReplacingDamage();
  EXPECT_FALSE(writing.Write(kKey, "lost", int64_t(2)));
  for (const std::string &error : {report, writing.LastError()}) {
    EXPECT_NE(error.find("The store " + File()), std::string::npos) << error;
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(error.find("damaged"), std::string::npos) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(File() + ".damaged"));

  ASSERT_EQ(sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(lock);
  EXPECT_EQ(opening.CheckReplacingDamage(), "");
  EXPECT_TRUE(writing.Write(kKey, "later", int64_t(3))) << writing.LastError();
  EXPECT_EQ(writing.Read(kKey, "kept"), StoreValue(int64_t(1)));
}

TEST_F(Store, ADamagedFileIsMovedAsideForANewStore) {
  // A missing file and a sound one need nothing.
  SqliteStore missing(File());
  EXPECT_EQ(missing.CheckReplacingDamage(), "");
  ASSERT_TRUE(missing.Write(kKey, "name", int64_t(1)));
  EXPECT_EQ(missing.CheckReplacingDamage(), "");
  EXPECT_EQ(missing.Read(kKey, "name"), StoreValue(int64_t(1)));

  std::filesystem::remove(File());
  {
    std::ofstream garbage(File(), std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  SqliteStore store(File());
  std::string report = store.CheckReplacingDamage();
  EXPECT_NE(report.find("The store " + File() + " is damaged"), std::string::npos) << report;
  EXPECT_NE(report.find("moved to " + File() + ".damaged"), std::string::npos) << report;
  // The old file is kept for the player to look at.
  EXPECT_EQ(std::filesystem::file_size(File() + ".damaged"), 4096u);
  EXPECT_TRUE(store.LastError().empty());
  // The damaged store may have held secure mode on: the new one begins with it on.
  EXPECT_NE(report.find("with secure mode on"), std::string::npos) << report;
  EXPECT_TRUE(SecureModePreference(store));
  ASSERT_TRUE(store.Write(kKey, "name", std::string("new"))) << store.LastError();
  SqliteStore again(File());
  EXPECT_EQ(again.CheckReplacingDamage(), "");
  EXPECT_EQ(again.Read(kKey, "name"), StoreValue(std::string("new")));
}

void Execute(const std::string &file, const char *sql) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Changes the first copy of `from` inside the page at `page` (numbered from 1) to `to`.
void EditPage(const std::string &file, int page, const std::string &from, const std::string &to) {
  std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
  std::string all((std::istreambuf_iterator<char>(bytes)), std::istreambuf_iterator<char>());
  const size_t pageSize = 4096;
  size_t at = all.find(from, size_t(page - 1) * pageSize);
  ASSERT_LT(at, size_t(page) * pageSize) << "page " << page;
  bytes.seekp(std::streamoff(at));
  bytes.write(to.data(), std::streamsize(to.size()));
}

int IndexPage(const std::string &file) {
  sqlite3 *db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt *select = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'", -1, &select,
                     nullptr);
  int page = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
  sqlite3_finalize(select);
  sqlite3_close(db);
  return page;
}

struct UntrustedCase {
  const char *What;
  std::function<void(const std::string &file)> Damage;
  bool MovedAside;
};

TEST_F(Store, AStoreThatCannotBeTrustedGivesSecureModeOn) {
  const std::vector<UntrustedCase> cases = {
      // The quick check reads the table and the index apart; a lookup through the index
      // then misses the switch that the table holds on.
      {"an index that disagrees with its table",
       [](const std::string &file) {
         EditPage(file, IndexPage(file), SecureModeValue, std::string("X") + (SecureModeValue + 1));
       },
       true},
      {"a switch whose value is not of its type",
       [](const std::string &file) {
         Execute(file, "UPDATE store_values SET value = 'off' WHERE name = 'Warning'");
       },
       true},
      {"another value not of its type",
       [](const std::string &file) {
         Execute(file, "UPDATE store_values SET type = 1 WHERE name = 'score'");
       },
       true},
      // Well formed, but no number: kept, and taken as on.
      {"a switch that is a text",
       [](const std::string &file) {
         Execute(file, "UPDATE store_values SET type = 0, value = '0' WHERE name = 'Warning'");
       },
       false},
  };
  for (const UntrustedCase &test : cases) {
    SCOPED_TRACE(test.What);
    std::filesystem::remove_all(dir_);
    {
      SqliteStore store(File());
      ASSERT_TRUE(store.Write(PreferencesKey, SecureModeValue, int64_t(1)));
      ASSERT_TRUE(store.Write(kKey, "score", int64_t(7)));
      EXPECT_TRUE(SecureModePreference(store));
    }
    test.Damage(File());
    SqliteStore store(File());
    std::string report = store.CheckReplacingDamage();
    EXPECT_EQ(std::filesystem::exists(File() + ".damaged"), test.MovedAside) << report;
    EXPECT_EQ(report.find("is damaged or not a store") != std::string::npos, test.MovedAside)
        << report;
    EXPECT_TRUE(SecureModePreference(store));
    SqliteStore reopened(File());
    EXPECT_TRUE(SecureModePreference(reopened));
  }
}

TEST_F(Store, SecureModeFailsClosedWhenTheStoreCannotBeRead) {
  // Missing: off. Written off, then on: as written. Damaged: on, whatever it held.
  SqliteStore store(File());
  EXPECT_FALSE(SecureModePreference(store));
  ASSERT_TRUE(store.Write(PreferencesKey, SecureModeValue, int64_t(0)));
  EXPECT_FALSE(SecureModePreference(store));
  ASSERT_TRUE(store.Write(PreferencesKey, SecureModeValue, int64_t(1)));
  EXPECT_TRUE(SecureModePreference(store));
  ASSERT_TRUE(store.Write(PreferencesKey, SecureModeValue, int64_t(0)));
  {
    std::ofstream garbage(File(), std::ios::binary | std::ios::trunc);
    garbage << std::string(4096, 'x');
  }
  SqliteStore damaged(File());
  EXPECT_TRUE(SecureModePreference(damaged));
  EXPECT_NE(damaged.LastError().find("is damaged or not a store"), std::string::npos)
      << damaged.LastError();
}

}  // namespace
