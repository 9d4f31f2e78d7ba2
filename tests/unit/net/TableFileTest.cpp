/*
 * Checks saving a TMemTable to an XML file and loading it back: values of every field type
 * survive, long text is not cut, malformed or foreign files are refused without touching the
 * table, and buffer tables loaded by name move broken files aside to a ".broken" name. Each test
 * works in its own temporary folder named from the process id and test name, removed in TearDown.
 * The last test forks a child that keeps saving until it is killed, and requires the file to still
 * load as one whole table.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "net/BufferTable.h"
#include "net/MemTable.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

class TableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and tests out of each other's folder;
    // remove_all first clears what an interrupted earlier run left.
    dir = fs::temp_directory_path() /
          ("kelvo-table-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

// One text column of size 4000 holding prefix plus index, so Submissions("keep", 2) gives "keep0"
// and "keep1".
TMemTable Submissions(const std::string& prefix, int rows) {
  TMemTable t({{"ExecCommend", FieldType::Text, 4000}});
  for (int i = 0; i < rows; ++i) {
    t.Append();
    t.SetString("ExecCommend", prefix + std::to_string(i));
    t.Post();
  }
  return t;
}

TEST_F(TableFileTest, RoundTripsEveryKindOfValue) {
  TMemTable t({{"Text", FieldType::Text, 100},
               {"Int", FieldType::Integer},
               {"Float", FieldType::Float},
               {"Bool", FieldType::Boolean}});
  // The text mixes XML markup characters, both quotes, CR and LF, a tab, control byte 0x06,
  // non-Latin letters and separators, each of which the writer must escape or keep exactly.
  const std::string awkward = "a<b>&\"c'\r\n\t\x06 سلام ;,";
  t.Append();
  t.SetString("Text", awkward);
  // -9007199254740993 is -(2^53 + 1), which a double cannot hold exactly, so it only comes back
  // equal if integers are stored as integers.
  t.SetInteger("Int", -9007199254740993);
  t.SetFloat("Float", 0.1);
  t.SetBoolean("Bool", true);
  t.Post();
  // Append then Post with no Set leaves every field null; comparing AllRows requires those nulls
  // to come back as nulls.
  t.Append();  // a row of nulls
  t.Post();
  ASSERT_TRUE(t.SaveToFile(Path("t.xml")));
  TMemTable back;
  ASSERT_TRUE(back.LoadFromFile(Path("t.xml")));
  EXPECT_EQ(back.Fields(), t.Fields());
  EXPECT_EQ(back.AllRows(), t.AllRows());
  EXPECT_EQ(back.AsString("Text"), awkward);
  // No ".tmp" file is left beside the target after a successful save.
  EXPECT_FALSE(fs::exists(Path("t.xml.tmp")));
}

TEST_F(TableFileTest, LongValuesAreKeptWhole) {
  // A 5000-character prefix plus index "0" makes 5001 characters, more than the column's size of
  // 4000, and all must come back.
  TMemTable t = Submissions(std::string(5000, 'q'), 1);
  ASSERT_TRUE(t.SaveToFile(Path("s.xml")));
  TMemTable back;
  ASSERT_TRUE(back.LoadFromFile(Path("s.xml")));
  back.First();
  EXPECT_EQ(back.AsString("ExecCommend").size(), 5001u);
}

TEST_F(TableFileTest, BrokenFilesAreRefusedAndChangeNothing) {
  // In order: empty, cut off inside the rows, version 2, unknown type Blob, no fields, two values
  // in a one-column row, and an unknown value kind "z".
  const char* bodies[] = {
      "",
      "<KelvoTable version=\"1\"><Fields><Field name=\"A\" type=\"Text\"/></Fields><Rows><Row>",
      "<KelvoTable version=\"2\"><Fields><Field name=\"A\" type=\"Text\"/></Fields></KelvoTable>",
      "<KelvoTable version=\"1\"><Fields><Field name=\"A\" type=\"Blob\"/></Fields></KelvoTable>",
      "<KelvoTable version=\"1\"><Fields/></KelvoTable>",
      "<KelvoTable version=\"1\"><Fields><Field name=\"A\" type=\"Text\"/></Fields>"
      "<Rows><Row><V k=\"s\">1</V><V k=\"s\">2</V></Row></Rows></KelvoTable>",
      "<KelvoTable version=\"1\"><Fields><Field name=\"A\" type=\"Text\"/></Fields>"
      "<Rows><Row><V k=\"z\">1</V></Row></Rows></KelvoTable>",
  };
  TMemTable t = Submissions("keep", 2);
  // Every failed load must leave the table's two rows and its single column as they were.
  for (const char* body : bodies) {
    std::ofstream(Path("bad.xml"), std::ios::binary) << body;
    EXPECT_FALSE(t.LoadFromFile(Path("bad.xml"))) << body;
    EXPECT_EQ(t.RecordCount(), 2u);
    EXPECT_EQ(t.Fields()[0].name, "ExecCommend");
  }
  EXPECT_FALSE(t.LoadFromFile(Path("missing.xml")));
}

TEST_F(TableFileTest, BufferTablesLoadFromTheirFilesAndBrokenOnesAreKeptAside) {
  const std::vector<FieldDef> answers = {{"EqaExamQstId", FieldType::Integer},
                                         {"EqaAnswer", FieldType::Integer}};
  TMemTable saved(answers);
  saved.Append();
  saved.SetInteger("EqaExamQstId", 11);
  saved.SetInteger("EqaAnswer", 2);
  saved.Post();
  // The file is placed at BufferPath so LoadBufferTable finds it by the same folder and name.
  ASSERT_TRUE(saved.SaveToFile(BufferPath(dir.string(), "TmExAnw.xml")));
  // Content that is not in the table format, so loading it counts as broken.
  std::ofstream(Path("TmFs.xml")) << "garbage";

  TMemTable loaded(answers);
  LoadBufferTable(loaded, dir.string(), "TmExAnw.xml");
  EXPECT_EQ(loaded.AsInteger("EqaExamQstId"), 11);

  // A broken file is kept aside and the table starts empty with its columns.
  TMemTable sizes({{"FileName", FieldType::Text, 100}, {"FileSize", FieldType::Integer}});
  LoadBufferTable(sizes, dir.string(), "TmFs.xml");
  EXPECT_EQ(sizes.RecordCount(), 0u);
  EXPECT_EQ(sizes.Fields().size(), 2u);
  EXPECT_TRUE(fs::exists(Path("TmFs.xml.broken")));

  // A file of another layout must not change the fixed columns.
  TMemTable other({{"ExecCommend", FieldType::Text, 4000}});
  // The answers file has columns this table lacks, so it is treated as broken: renamed aside, with
  // the table's own column kept.
  LoadBufferTable(other, dir.string(), "TmExAnw.xml");
  EXPECT_EQ(other.Fields()[0].name, "ExecCommend");
  EXPECT_TRUE(fs::exists(Path("TmExAnw.xml.broken")));

  // No file: a first start, nothing to do.
  TMemTable fresh(answers);
  // With no file nothing is renamed and the table stays empty.
  LoadBufferTable(fresh, dir.string(), "TmExSbtNhy.xml");
  EXPECT_EQ(fresh.RecordCount(), 0u);
}

// A save killed at any moment leaves the old or the new table, never a broken
// file: the child saves two large tables in turn until it is killed.
TEST_F(TableFileTest, SaveKilledMidWayLeavesOldOrNew) {
  const std::string path = Path("TmExSbtNhy.xml");
  // Two tables of 20000 rows of over 200 characters each, about 4 MB apiece, so one save lasts
  // long enough to be killed partway.
  const TMemTable a = Submissions(std::string(200, 'a'), 20000);
  const TMemTable b = Submissions(std::string(200, 'b'), 20000);
  ASSERT_TRUE(a.SaveToFile(path));
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child alternates between the two tables forever and never returns, so only the kill
      // ends it.
      for (int i = 0;; ++i) (i % 2 ? a : b).SaveToFile(path);
    }
    // Waits of 30, 67, 104, 141 and 178 ms across the rounds make the kill land at different
    // points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    TMemTable back;
    ASSERT_TRUE(back.LoadFromFile(path)) << "round " << round;
    // Whenever the kill came, the file must hold one of the two tables entire.
    EXPECT_TRUE(back.AllRows() == a.AllRows() || back.AllRows() == b.AllRows());
  }
}

}  // namespace
}  // namespace kelvo
