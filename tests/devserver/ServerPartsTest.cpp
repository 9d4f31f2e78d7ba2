// The server's parts without the network: form reading, names, the procedure
// runner and the password scheme.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "devserver/src/ApiService.h"
#include "devserver/src/Database.h"
#include "devserver/src/FormBody.h"

namespace kelvo::devserver {
namespace {

namespace fs = std::filesystem;

// Fields come back in body order with percent escapes and plus signs decoded. An empty pair
// between two ampersands is skipped, and a field with an empty name is dropped.
TEST(FormBody, ReadsFieldsInBodyOrder) {
  struct Case {
    const char* body;
    std::vector<FormField> fields;
  } cases[] = {
      {"SP=Login&UserName=abc%2B%2F%3D&OE=Op",
       {{"SP", "Login"}, {"UserName", "abc+/="}, {"OE", "Op"}}},
      {"OE=Op&SP=x", {{"OE", "Op"}, {"SP", "x"}}},
      {"SP=GetFileSize&u1.png=+&OE=Op", {{"SP", "GetFileSize"}, {"u1.png", " "}, {"OE", "Op"}}},
      {"a=&&b=%D8%A7", {{"a", ""}, {"b", "\xD8\xA7"}}},
      // A procedure without parameters: its lone field has no name.
      {"SP=AdviceTopicSelect&=+&OE=Op", {{"SP", "AdviceTopicSelect"}, {"OE", "Op"}}},
      {"SP=a&=b", {{"SP", "a"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto fields = ParseFormBody(c.body);
    ASSERT_TRUE(fields) << c.body;
    EXPECT_EQ(*fields, c.fields) << c.body;
  }
}

// A key without =, a bad or cut-off percent escape and an encoded NUL byte each make the whole
// body invalid.
TEST(FormBody, RefusesWhatTheClientNeverSends) {
  for (const char* body : {"SP", "SP=%zz", "SP=%4", "SP=a%00b", "SP=a&OE"}) {
    EXPECT_FALSE(ParseFormBody(body)) << body;
  }
}

// Names made of letters, digits and underscore pass. Empty names, dots, slashes, backslashes, a
// trailing space and non-ASCII letters are refused.
TEST(Names, ProcedureAndFileNamesCannotLeaveTheirFolders) {
  for (const char* ok : {"Login", "ChengPass", "hozorghiabTeacherClass", "Get_2"}) {
    EXPECT_TRUE(IsProcedureName(ok)) << ok;
  }
  for (const char* bad : {"", "../Login", "Login.sql", "a/b", "a\\b", "Login ", "لاگین"}) {
    EXPECT_FALSE(IsProcedureName(bad)) << bad;
  }
  for (const char* ok : {"u1001.png", "1001-261212093000123.pdf", "a.b.c"}) {
    EXPECT_TRUE(IsPlainFileName(ok)) << ok;
  }
  // x..y is refused too, so any double dot is rejected, not only a .. path part.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "x..y"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
  // The embedded NUL is built with an explicit length, because a plain literal would end at it.
  EXPECT_FALSE(IsPlainFileName(std::string("a\0b", 3)));
}

class ProcedureRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvo-runner-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "seed");
    // The second row has a NULL name and a false Done, so null and boolean output are both
    // covered.
    std::ofstream(dir_ / "seed" / "00.sql")
        << "CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, Done BOOLEAN);\n"
           "INSERT INTO T VALUES (1, 'یک', 1), (2, NULL, 0);\n";
    CreateDatabase(dir_ / "t.db", dir_ / "seed");
    db_ = std::make_unique<Database>(dir_ / "t.db");
  }
  void TearDown() override {
    db_.reset();
    fs::remove_all(dir_);
  }
  // Used after failures to show that the table still holds exactly its two seed rows.
  std::string Count() { return db_->Run("SELECT count(*) AS N FROM T;", none_); }

  fs::path dir_;
  std::unique_ptr<Database> db_;
  // A lookup that knows no parameter at all.
  ParamLookup none_ = [](std::string_view) { return std::nullopt; };
};

TEST_F(ProcedureRunner, AnswersTheLastStatementsRowsWithTypedValues) {
  const ParamLookup params = [](std::string_view name) -> std::optional<std::string> {
    if (name == "Id") return "1";
    return std::nullopt;
  };
  // Only the last statement's rows are returned; the comments and the earlier SELECT 5 leave no
  // trace. The BOOLEAN column comes back as true and false, while the computed comparison stays
  // the integer 1.
  EXPECT_EQ(db_->Run("-- a comment\nSELECT 5;\nSELECT Id, Name, Done, Id > 0 AS Computed, 1.5 AS F "
                     "FROM T WHERE Id >= :Id ORDER BY Id;\n-- trailing\n",
                     params),
            R"([{"Id":1,"Name":"یک","Done":true,"Computed":1,"F":1.5},)"
            R"({"Id":2,"Name":null,"Done":false,"Computed":1,"F":1.5}])");
  // A statement that returns no rows answers [].
  EXPECT_EQ(db_->Run("UPDATE T SET Name = 'x' WHERE Id = 3;", none_), "[]");
}

TEST_F(ProcedureRunner, ValuesAreBoundNeverPastedIntoTheScript) {
  const ParamLookup hostile = [](std::string_view) -> std::optional<std::string> {
    return "1; DROP TABLE T; --";
  };
  // The hostile text is compared as one string value, so it matches no name.
  EXPECT_EQ(db_->Run("SELECT Id FROM T WHERE Name = :Name;", hostile), "[]");
  EXPECT_EQ(db_->Run("SELECT :Name AS Echo;", hostile), R"([{"Echo":"1; DROP TABLE T; --"}])");
  // Still two rows: the table was not dropped.
  EXPECT_EQ(Count(), R"([{"N":2}])");
}

TEST_F(ProcedureRunner, AFailingScriptKeepsNothingOfItsEarlierStatements) {
  // Each script inserts a row before it fails. The count check after each one proves that the
  // insert was rolled back along with the failure.
  const std::pair<const char*, const char*> failures[] = {
      {"INSERT INTO T VALUES (3, 'c', 0); SELECT kelvo_fail('refused');", "refused"},
      {"INSERT INTO T VALUES (3, 'c', 0); SELECT :Missing;", "missing parameter Missing"},
      {"INSERT INTO T VALUES (3, 'c', 0); SELECT ?;", "positional"},
      {"INSERT INTO T VALUES (3, 'c', 0); SELEC 1;", "syntax error"},
      {"INSERT INTO T VALUES (3, 'c', 0); INSERT INTO T VALUES (1, 'dup', 0);", "UNIQUE"},
  };
  for (const auto& [script, reason] : failures) {
    try {
      db_->Run(script, none_);
      ADD_FAILURE() << script << " ran";
    } catch (const ProcedureError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count(), R"([{"N":2}])") << script;
  }
}

TEST(CreateDatabase, ABrokenSeedLeavesNoDatabaseBehind) {
  const fs::path dir = fs::temp_directory_path() / ("kelvo-seed-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "seed");
  std::ofstream(dir / "seed" / "00.sql") << "CREATE TABLE T (Id INTEGER);";
  std::ofstream(dir / "seed" / "10.sql") << "INSERT INTO Nowhere VALUES (1);";
  EXPECT_THROW(CreateDatabase(dir / "t.db", dir / "seed"), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "t.db"));
  EXPECT_FALSE(fs::exists(dir / "t.db.building"));
  fs::remove_all(dir);
}

TEST(Passwords, SaltedHashesCheckOnlyTheirOwnPassword) {
  const std::string a = HashPassword("parent1");
  const std::string b = HashPassword("parent1");
  // Two hashes of the same password differ, so each one carries its own salt.
  EXPECT_NE(a, b) << "each hash has its own salt";
  EXPECT_EQ(a.find("parent1"), std::string::npos);
  EXPECT_TRUE(CheckPassword(a, "parent1"));
  EXPECT_TRUE(CheckPassword(b, "parent1"));
  EXPECT_TRUE(CheckPassword(HashPassword("رمز۱۲۳"), "رمز۱۲۳"));
  // A different password, an empty one, a change of case and a trailing space all fail the check.
  for (const char* wrong : {"parent2", "", "Parent1", "parent1 "}) {
    EXPECT_FALSE(CheckPassword(a, wrong)) << wrong;
  }
  // Malformed stored values never check, including a bare password and an unknown scheme prefix.
  for (const char* broken : {"", "parent1", "sha256$", "sha256$abc", "md5$a$b"}) {
    EXPECT_FALSE(CheckPassword(broken, "parent1")) << broken;
  }
}

}  // namespace
}  // namespace kelvo::devserver
