// A student answers while the program is killed (SIGKILL) at a random moment:
// every answer the buffer acknowledged must still be on disk after the kill,
// in the buffer or inside a queued final submission, and both files must
// load. The child process runs the core's buffer and queue exactly as the
// exam screen does and reports each acknowledged step through a pipe.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "exams/AnswerBuffer.h"

namespace kelvo {
namespace {

constexpr std::int64_t kStudent = 7;
// Each exam takes ten steps: nine clicks over three questions (each answered
// 1, then 2, then 3), then the final submission moved into the queue.
constexpr int kStepsPerExam = 10;

struct Step {
  std::int64_t exam;
  std::int64_t qst;  // 0 for the submission
  int answer;
};

Step StepAt(int i) {
  const int exam = 1 + i / kStepsPerExam, j = i % kStepsPerExam;
  if (j == kStepsPerExam - 1) return {exam, 0, 0};
  return {exam, exam * 100 + j % 3, j / 3 + 1};
}

ApiRequest Submission(std::int64_t exam, const std::string& list) {
  return {"StdExmInv3",
          {{"StdExmExmId", std::to_string(exam)},
           {"StdExmStdId", std::to_string(kStudent)},
           {"QstAnswList", list},
           {"SabtNahayiFlag", "1"}},
          "op"};
}

[[noreturn]] void RunStudent(const std::string& folder, int ackFd) {
  TExamBuffers tables;
  auto save = [&](const TMemTable& t) { return tables.SaveBufferTable(t, folder); };
  TAnswerBuffer buffer(tables.ExmQstAnswrMemTable, save, nullptr);
  TSubmissionQueue queue(tables.ExamSabtNahayiMemTable, save, nullptr);
  for (int i = 0;; ++i) {
    const Step s = StepAt(i);
    bool ok = false;
    if (s.qst) {
      ok = buffer.InUp(kStudent, s.exam, s.qst, s.answer);
    } else {
      ok = queue.Add(Submission(s.exam, buffer.AnswerList(kStudent, s.exam))) &&
           buffer.DeleteExam(kStudent, s.exam);
    }
    if (!ok || ::write(ackFd, &i, sizeof i) != sizeof i) ::_exit(3);
  }
}

// Reads acknowledgements until `wanted` have arrived or the pipe ends; the
// number of the last one read plus one, 0 for none.
int ReadAcks(int readFd, int wanted, int acked) {
  int value = 0;
  while ((wanted < 0 || acked < wanted) && ::read(readFd, &value, sizeof value) == sizeof value)
    acked = value + 1;
  return acked;
}

// What the files must hold after `acked` steps, allowing the step that was
// under way: each acknowledged answer is in the buffer (or already the next
// one), or its exam is in the queue.
void ExpectNothingLost(const TExamBuffers& disk, int acked, unsigned seed) {
  TMemTable answersCopy = disk.ExmQstAnswrMemTable;
  TMemTable queueCopy = disk.ExamSabtNahayiMemTable;
  const TAnswerBuffer buffer(answersCopy, nullptr, nullptr);
  std::vector<ApiRequest> queued;
  for (const auto& row : queueCopy.AllRows())
    queued.push_back(ParseStoredText(queueCopy.ValueIn(row, kExecCommend).AsString()));

  const int submittedExams = acked / kStepsPerExam;
  ASSERT_GE(queued.size(), static_cast<std::size_t>(submittedExams)) << "seed " << seed;
  ASSERT_LE(queued.size(), static_cast<std::size_t>(submittedExams + 1)) << "seed " << seed;
  for (int e = 1; e <= submittedExams; ++e)
    EXPECT_EQ(queued[e - 1],
              Submission(e, std::to_string(e * 100) + "*3^" + std::to_string(e * 100 + 1) + "*3^" +
                                std::to_string(e * 100 + 2) + "*3"))
        << "seed " << seed << " exam " << e;

  // The open exam's acknowledged answers.
  std::map<std::int64_t, int> answered;
  for (int i = submittedExams * kStepsPerExam; i < acked; ++i)
    answered[StepAt(i).qst] = StepAt(i).answer;
  const Step next = StepAt(acked);
  const bool nextQueuedIt =
      !next.qst && queued.size() == static_cast<std::size_t>(submittedExams + 1);
  for (const auto& [qst, answer] : answered) {
    if (nextQueuedIt) continue;  // the submission under way carries them
    const auto onDisk = buffer.Answer(kStudent, qst);
    ASSERT_TRUE(onDisk.has_value()) << "seed " << seed << " lost question " << qst;
    const bool isNext = next.qst == qst && *onDisk == next.answer;
    EXPECT_TRUE(*onDisk == answer || isNext) << "seed " << seed << " question " << qst;
  }
}

// A kill loses the process, not the page cache, so the files may lie in memory:
// the test then measures the buffer's steps, not the disk's flushes.
class CrashFolder {
 public:
  CrashFolder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/kelvo-crash-XXXXXX";
    if (::mkdtemp(tmpl.data())) root_ = tmpl;
  }
  ~CrashFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

TEST(AnswerBufferCrashTest, KilledAtRandomMomentsLosesNoAcknowledgedAnswer) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  constexpr int kRuns = 60;
  for (int run = 0; run < kRuns; ++run) {
    const CrashFolder dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      RunStudent(dir.Root(), fds[1]);
    }
    ::close(fds[1]);
    // The kill lands among the answers however loaded the machine is: after a
    // random number of acknowledged steps, at a random moment of the next ones.
    int acked = ReadAcks(fds[0], std::uniform_int_distribution<int>(0, 35)(random), 0);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, seed " << seed;
    acked = ReadAcks(fds[0], -1, acked);
    ::close(fds[0]);

    TExamBuffers disk;
    disk.LoadBufferTables(dir.Root());
    for (const auto* file : {"TmExAnw.xml.broken", "TmExSbtNhy.xml.broken"})
      ASSERT_FALSE(std::filesystem::exists(dir.Path(file))) << file << ", seed " << seed;
    ExpectNothingLost(disk, acked, seed);
  }
}

}  // namespace
}  // namespace kelvo
