/*
 * Tests for the buffer of students' exam answers, the queue of final submissions, answer-list
 * parsing, the exam's minutes and its countdown. The fixture owns one TExamBuffers; TAnswerBuffer
 * and TSubmissionQueue work on its in-memory tables and hand each changed table to a save
 * callback, which writes it into a temporary folder unless failSaves is set. Failures go to an
 * error sink that records a message and a label. Reloaded() reads the folder into fresh tables, so
 * a test can compare what reached disk with what memory claims.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "exams/AnswerBuffer.h"
#include "support/TempFolder.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// One call to the error sink: the message, and the label that names the table and operation that
// failed.
struct Logged {
  std::string message, label;
};

// The form's buffer tables saved into a folder of their own; a test can make
// the next saves fail.
class AnswerBufferTest : public ::testing::Test {
 protected:
  // Returns false without writing while failSaves is set, otherwise the result of writing the
  // table into the folder; the flag is read on each save, so setting it mid-test affects only
  // later saves.
  TBufferSave Save() {
    return
        [this](const TMemTable& t) { return !failSaves && tables.SaveBufferTable(t, dir.Root()); };
  }
  TErrorSink Errors() {
    return [this](const std::string& m, const std::string& l) { logged.push_back({m, l}); };
  }
  // Fresh tables loaded only from the folder, so they show what was saved and nothing held only in
  // memory.
  TExamBuffers Reloaded() {
    TExamBuffers back;
    back.LoadBufferTables(dir.Root());
    return back;
  }

  test::TempFolder dir;
  TExamBuffers tables;
  bool failSaves = false;
  std::vector<Logged> logged;
  // Declared after dir, tables, failSaves and logged because C++ initialises members in
  // declaration order, and both objects are built from tables and from lambdas that capture this.
  TAnswerBuffer buffer{tables.ExmQstAnswrMemTable, Save(), Errors()};
  TSubmissionQueue queue{tables.ExamSabtNahayiMemTable, Save(), Errors()};
};

TEST_F(AnswerBufferTest, ClicksAreStoredOncePerQuestionAndReachTheFile) {
  struct Click {
    std::int64_t qst;
    int answer;
    bool stored;
  };
  // stored is what InUp should return: true when a row is written, false when the click repeats
  // the answer already held.
  const Click clicks[] = {
      {501, 3, true},                   // first answer
      {501, 3, false},                  // the same option again changes nothing
      {502, 1, true},  {502, 0, true},  // unticked: kept as withdrawn
      {502, 1, true},                   // ticked again
      {501, 2, true},                   // changed
  };
  // Arguments are student, exam, question and answer; 0 unticks an option.
  for (const auto& c : clicks)
    EXPECT_EQ(buffer.InUp(7, 40, c.qst, c.answer), c.stored) << c.qst << " " << c.answer;
  // The list keeps only the latest answer per question: 501 ends at 2 and 502 at 1 after being
  // withdrawn and ticked again.
  EXPECT_EQ(buffer.AnswerList(7, 40), "501*2^502*1");

  TExamBuffers back = Reloaded();
  // Null callbacks: this buffer is only read.
  TAnswerBuffer reloaded(back.ExmQstAnswrMemTable, nullptr, nullptr);
  EXPECT_EQ(reloaded.AnswerList(7, 40), "501*2^502*1");
  EXPECT_EQ(reloaded.Answer(7, 502), 1);
  // A question never answered has no value, and an exam with no rows gives an empty list.
  EXPECT_FALSE(reloaded.Answer(7, 503).has_value());
  EXPECT_EQ(buffer.AnswerList(7, 41), "");
}

// Two students on one computer: each one's rows are their own, whatever the
// other answers, sends or deletes.
TEST_F(AnswerBufferTest, StudentsSharingTheComputerKeepTheirOwnAnswers) {
  ASSERT_TRUE(buffer.InUp(7, 40, 501, 3));
  ASSERT_TRUE(buffer.InUp(8, 40, 501, 1));
  ASSERT_TRUE(buffer.InUp(8, 41, 601, 4));
  EXPECT_EQ(buffer.Answer(7, 501), 3);
  EXPECT_EQ(buffer.Answer(8, 501), 1);
  EXPECT_EQ(buffer.FirstExam(7), 40);
  EXPECT_EQ(buffer.FirstExam(8), 40);
  EXPECT_FALSE(buffer.FirstExam(9).has_value());

  // Only student 8's exam 40 goes; student 7's row for the same exam and question stays, and 8's
  // first exam becomes 41.
  ASSERT_TRUE(buffer.DeleteExam(8, 40));
  EXPECT_EQ(buffer.AnswerList(7, 40), "501*3");
  EXPECT_EQ(buffer.AnswerList(8, 40), "");
  EXPECT_EQ(buffer.FirstExam(8), 41);
  // Two rows remain on disk: 7/40/501 and 8/41/601.
  EXPECT_EQ(Reloaded().ExmQstAnswrMemTable.AllRows().size(), 2u);
}

TEST_F(AnswerBufferTest, AFailedWriteChangesNothingAndIsLoggedByOperation) {
  ASSERT_TRUE(buffer.InUp(7, 40, 501, 3));
  // From here every save fails, so each operation below must return false and leave memory as it
  // was.
  failSaves = true;
  EXPECT_FALSE(buffer.InUp(7, 40, 501, 2));
  EXPECT_FALSE(buffer.InUp(7, 40, 502, 1));
  EXPECT_FALSE(buffer.DeleteExam(7, 40));
  EXPECT_FALSE(queue.Add({"StdExmInv3", {{"StdExmExmId", "40"}}, "op"}));
  EXPECT_EQ(buffer.AnswerList(7, 40), "501*3");
  EXPECT_EQ(queue.Count(), 0u);
  std::vector<std::string> labels;
  for (const auto& l : logged) labels.push_back(l.label);
  // One label per failed operation in call order; InUp's label tells whether it tried to update an
  // existing row or insert a new one.
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "ExmQstAnswrMemTableInUp - update", "ExmQstAnswrMemTableInUp - insert",
                        "ExmQstAnswrMemTableDelete", "ExamSabtNahayiMemTableInUp"}));
}

TEST_F(AnswerBufferTest, QueueKeepsWholeRequestsOldestFirst) {
  // An answer list far beyond the old 4000-character column.
  std::string list;
  // 900 pieces of eight characters joined by 899 separators: 8099 characters in one field.
  for (int q = 0; q < 900; ++q) list += (q ? "^" : "") + std::to_string(100000 + q) + "*4";
  const ApiRequest longOne{
      "StdExmInv3",
      {{"StdExmExmId", "40"}, {"StdExmStdId", "7"}, {"QstAnswList", list}, {"SabtNahayiFlag", "1"}},
      "op"};
  const ApiRequest shortOne{"StdExmInv3", {{"StdExmExmId", "41"}, {"QstAnswList", ""}}, "op"};
  ASSERT_TRUE(queue.Add(longOne));
  ASSERT_TRUE(queue.Add(shortOne));

  TExamBuffers back = Reloaded();
  TSubmissionQueue reloaded(back.ExamSabtNahayiMemTable, nullptr, nullptr);
  ASSERT_EQ(reloaded.Count(), 2u);
  // Front is the oldest row's stored text; parsing it must give back the whole request, long list
  // included.
  EXPECT_EQ(ParseStoredText(*reloaded.Front()), longOne);

  // The second row is removed by its text even though the first is older.
  ASSERT_TRUE(queue.Remove(shortOne.ToStoredText()));
  // Removing the same text again finds no row and returns false.
  EXPECT_FALSE(queue.Remove(shortOne.ToStoredText()));
  EXPECT_EQ(ParseStoredText(*queue.Front()), longOne);
  ASSERT_TRUE(queue.Remove(longOne.ToStoredText()));
  EXPECT_FALSE(queue.Front().has_value());
  EXPECT_EQ(Reloaded().ExamSabtNahayiMemTable.AllRows().size(), 0u);
}

TEST_F(AnswerBufferTest, AFailedSubmissionGoesBehindTheOthers) {
  const ApiRequest a{"StdExmInv3", {{"StdExmExmId", "40"}}, "op"};
  const ApiRequest b{"StdExmInv3", {{"StdExmExmId", "41"}}, "op"};
  ASSERT_TRUE(queue.Add(a));
  ASSERT_TRUE(queue.Add(b));
  ASSERT_TRUE(queue.MoveToBack(a.ToStoredText()));
  EXPECT_EQ(ParseStoredText(*queue.Front()), b);
  const TExamBuffers back = Reloaded();
  const TMemTable& stored = back.ExamSabtNahayiMemTable;
  // The order changes on disk too: the first stored row now holds b.
  EXPECT_EQ(ParseStoredText(stored.ValueIn(stored.AllRows().front(), kExecCommend).AsString()), b);
  // Moving the row that is already last still succeeds and neither adds nor loses a row.
  ASSERT_TRUE(queue.MoveToBack(a.ToStoredText())) << "already last";
  EXPECT_EQ(queue.Count(), 2u);
  failSaves = true;
  // With the save failing the move is refused, and memory keeps b in front as disk does.
  EXPECT_FALSE(queue.MoveToBack(b.ToStoredText()));
  EXPECT_EQ(ParseStoredText(*queue.Front()), b) << "memory never claims more than disk";
}

TEST_F(AnswerBufferTest, ARefusedSubmissionIsSetAsideOnDisk) {
  const std::string aside = dir.Root() + "/" + std::string(kRefusedSubmissionsFile);
  // The fourth argument is the file where set-aside submissions are written.
  TSubmissionQueue withAside{tables.ExamSabtNahayiMemTable, Save(), Errors(), aside};
  const ApiRequest a{"StdExmInv3",
                     {{"StdExmExmId", "40"}, {"StdExmStdId", "5001"}, {"QstAnswList", "501*3"}},
                     "op"};
  ASSERT_TRUE(withAside.Add(a));
  // Setting aside takes the row out of the queue, in memory and on disk.
  ASSERT_TRUE(withAside.SetAside(a.ToStoredText(), "closed"));
  EXPECT_EQ(withAside.Count(), 0u);
  EXPECT_EQ(Reloaded().ExamSabtNahayiMemTable.AllRows().size(), 0u);
  TExamBuffers again;
  // A queue built over empty tables still reads the set-aside file, so the refused submission
  // survives a restart.
  TSubmissionQueue reloaded{again.ExamSabtNahayiMemTable, Save(), Errors(), aside};
  ASSERT_EQ(reloaded.Aside().AllRows().size(), 1u);
  // ReadQueuedSubmission pulls exam, student and answer list back out of the stored request text.
  const TQueuedSubmission s = ReadQueuedSubmission(
      reloaded.Aside().ValueIn(reloaded.Aside().AllRows()[0], kExecCommend).AsString());
  EXPECT_EQ(s.exam, "40");
  EXPECT_EQ(s.student, "5001");
  EXPECT_EQ(s.answers, "501*3");
}

TEST_F(AnswerBufferTest, SendingDropsOnlyTheAnswersSent) {
  ASSERT_TRUE(buffer.InUp(17, 40, 501, 3));
  ASSERT_TRUE(buffer.InUp(17, 40, 502, 2));
  ASSERT_TRUE(buffer.InUp(17, 41, 601, 1));
  ASSERT_TRUE(buffer.InUp(18, 40, 501, 4));
  EXPECT_EQ(buffer.Exams(17), (std::vector<std::int64_t>{40, 41}));
  // Only rows whose answer still equals the one sent are dropped: 501 was sent as 3 and goes, 502
  // was sent as 1 but is now 2 and stays.
  ASSERT_TRUE(buffer.DeleteSent(17, 40, "501*3^502*1"));
  EXPECT_EQ(buffer.AnswerList(17, 40), "502*2") << "changed since it was sent";
  EXPECT_EQ(buffer.AnswerList(18, 40), "501*4") << "another student's";
  EXPECT_EQ(buffer.AnswerList(17, 41), "601*1");
}

TEST(AnswerListTest, ReadsBackWhatWasSentSkippingBrokenPieces) {
  // Pieces split on ^, each question*answer; an answer of 0 is kept.
  EXPECT_EQ(ParseAnswerList("501*3^502*0"), (std::map<std::int64_t, int>{{501, 3}, {502, 0}}));
  EXPECT_EQ(ParseAnswerList(""), (std::map<std::int64_t, int>{}));
  // Of these pieces only 505*2 survives: a non-numeric or empty question, a missing star, an empty
  // answer and the answer 9 are each rejected.
  EXPECT_EQ(ParseAnswerList("x*1^503*9^504^505*2^*1^506*"),
            (std::map<std::int64_t, int>{{505, 2}}));
}

TEST(ExamMinutesTest, OnlyAWholeNumberOfMinutesInRangeTimesAnExam) {
  // Integer or digit-only text is read; 0, negatives, 1441 (a day and a minute), a number too
  // large for the type and a float are refused.
  const std::pair<FieldValue, std::optional<int>> cases[] = {
      {FieldValue{FieldValue::Kind::Integer, "90"}, 90},
      {FieldValue{FieldValue::Kind::Text, "45"}, 45},
      {FieldValue{FieldValue::Kind::Text, "90 min"}, std::nullopt},
      {FieldValue{FieldValue::Kind::Text, ""}, std::nullopt},
      {FieldValue{}, std::nullopt},
      {FieldValue{FieldValue::Kind::Integer, "0"}, std::nullopt},
      {FieldValue{FieldValue::Kind::Integer, "-30"}, std::nullopt},
      {FieldValue{FieldValue::Kind::Integer, "1441"}, std::nullopt},
      {FieldValue{FieldValue::Kind::Integer, "99999999999999999999"}, std::nullopt},
      {FieldValue{FieldValue::Kind::Float, "1e3"}, std::nullopt},
  };
  for (const auto& [value, minutes] : cases)
    EXPECT_EQ(ReadExamMinutes(value), minutes) << value.text;
}

TEST(ExamCountdownTest, RemainingTimeFollowsTheServerStartAndTheClock) {
  // Remaining minutes are the exam's minutes less the whole minutes passed, counting the server's
  // elapsed seconds plus the local time since t0; e.g. 5399 s is 89 whole minutes, leaving 1.
  const auto t0 = std::chrono::system_clock::time_point{} + 1000h;
  struct Case {
    int minutes;
    std::int64_t elapsed;
    std::chrono::seconds later;
    int left;
  } cases[] = {
      {90, 0, 0s, 90},                             // just opened
      {90, 0, 59s, 90},                            // a minute is shown until it has passed
      {90, 0, 60s, 89},        {90, 600, 0s, 80},  // reopened ten minutes after the server's start
      {90, 0, 3600s, 30},                          // an hour asleep counts
      {90, 0, -3600s, 90},                         // a clock set back gives no extra time
      {90, 5399, 0s, 1},       {90, 5400, 0s, 0},  // time is up
      {90, 99999, 0s, 0},      {90, INT64_MAX, 0s, 0},  // no overflow on a figure from the server
      {90, INT64_MIN, 0s, 90},
  };
  for (const auto& c : cases) {
    TExamCountdown countdown(c.minutes, c.elapsed, t0);
    EXPECT_EQ(countdown.RemainingMinutes(t0 + c.later), c.left)
        << c.elapsed << " + " << c.later.count();
  }
}

TEST(ExamCountdownTest, TimeText) {
  // Hours and minutes as words, each part followed by a space and left out when zero; 0 gives an
  // empty text.
  const std::pair<int, std::string> cases[] = {{90, "1 ساعت 30 دقیقه "},
                                               {60, "1 ساعت "},
                                               {5, "5 دقیقه "},
                                               {0, ""},
                                               {125, "2 ساعت 5 دقیقه "}};
  for (const auto& [minutes, text] : cases) EXPECT_EQ(ExamTimeText(minutes), text) << minutes;
}

}  // namespace
}  // namespace kelvo
