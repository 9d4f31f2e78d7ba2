#pragma once
// What a student answers is kept on disk before anything else happens to it:
// the answer buffer ("TmExAnw.xml") holds every option clicked until the
// server has it, and the submission queue ("TmExSbtNhy.xml") holds final
// submissions the server could not be reached for. Both tables are saved
// whole after every change (atomically, by the form's buffer save), so a
// crash or a kill loses nothing that was acknowledged to the user.
//
// Buffer rows carry the student they belong to, so that several students
// sharing one computer never send, see or lose each other's answers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ApiRequest.h"
#include "net/MemTable.h"

namespace kelvo {

// Columns of the answer buffer and the queue.
inline constexpr std::string_view kEqaExamQstId = "EqaExamQstId";
inline constexpr std::string_view kEqaAnswer = "EqaAnswer";
inline constexpr std::string_view kEqaExmId = "ExmId";
inline constexpr std::string_view kEqaStdId = "EqaStdId";
inline constexpr std::string_view kExecCommend = "ExecCommend";
inline constexpr std::string_view kRefusalMsg = "Msg";
// Final submissions the server refused, kept beside the queue with the reason.
inline constexpr std::string_view kRefusedSubmissionsFile = "TmExSbtNhyRefused.xml";

// The two buffer tables on disk, with their fixed columns.
struct TExamBuffers {
  TExamBuffers();
  TMemTable ExmQstAnswrMemTable;     // EqaExamQstId, EqaAnswer, ExmId, EqaStdId
  TMemTable ExamSabtNahayiMemTable;  // ExecCommend

  // Loads both from their files in folder (see LoadBufferTable).
  void LoadBufferTables(const std::string& folder);
  // Writes one of the two to its file in folder (atomically); false, logged,
  // when it cannot be written or is neither.
  bool SaveBufferTable(const TMemTable& table, const std::string& folder) const;
};

// Writes a buffer table to its file; false when it could not.
using TBufferSave = std::function<bool(const TMemTable&)>;
// ErrorLog(message, label): caught errors go to the server, never to the user.
using TErrorSink = std::function<void(const std::string& message, const std::string& label)>;

class TAnswerBuffer {
 public:
  TAnswerBuffer(TMemTable& table, TBufferSave save, TErrorSink errors);

  // Stores the student's answer to a question (0: withdrawn). False when the
  // same answer is already stored or the file could not be written; a failed
  // write leaves the table as it was, so the page never shows as chosen what
  // is not on disk.
  bool InUp(std::int64_t stdId, std::int64_t examId, std::int64_t qstId, int answer);
  std::optional<int> Answer(std::int64_t stdId, std::int64_t qstId) const;
  // Drops one exam's rows of one student; other students' rows stay.
  bool DeleteExam(std::int64_t stdId, std::int64_t examId);
  // "501*3^502*1": the student's answers of one exam, in the order given.
  std::string AnswerList(std::int64_t stdId, std::int64_t examId) const;
  // The exam of the student's first buffered row: what a flush sends next.
  std::optional<std::int64_t> FirstExam(std::int64_t stdId) const;
  // Every exam the student has rows for, in the order of their first rows.
  std::vector<std::int64_t> Exams(std::int64_t stdId) const;
  // Drops the rows the server has just accepted: those still holding the
  // answer that was sent. A click made while the list was on the wire stays.
  bool DeleteSent(std::int64_t stdId, std::int64_t examId, std::string_view sentList);

 private:
  std::optional<std::size_t> FindRow(std::int64_t stdId, std::int64_t qstId) const;
  bool SaveOrRestore(TMemTable before, const char* label);
  bool DeleteWhere(const TMemTable::RowFilter& doomed);

  TMemTable& table_;
  TBufferSave save_;
  TErrorSink errors_;
};

// "501*3^502*1" read back: question id to option. Pieces that are not a
// question number and an option from 0 to 4 are skipped.
std::map<std::int64_t, int> ParseAnswerList(std::string_view list);

// The final submission a stored request makes: whose, which exam, what.
struct TQueuedSubmission {
  std::string student;  // StdExmStdId
  std::string exam;     // StdExmExmId
  std::string answers;  // QstAnswList
};
TQueuedSubmission ReadQueuedSubmission(std::string_view storedText);

// Final submissions waiting for the server, oldest first; one that could not
// be delivered goes behind the others.
class TSubmissionQueue {
 public:
  // asidePath: the file of refused submissions (none: kept in memory only).
  TSubmissionQueue(TMemTable& table, TBufferSave save, TErrorSink errors,
                   std::string asidePath = {});

  // Keeps the whole request, however long its answer list.
  bool Add(const ApiRequest& request);
  // The stored text of the oldest submission, to be sent unchanged.
  std::optional<std::string> Front() const;
  // Removes the first row holding exactly this stored text: the queue may
  // have grown while it was on the wire.
  bool Remove(std::string_view storedText);
  // Puts a submission that could not be delivered behind the others, so that
  // one the server cannot take holds up none of them.
  bool MoveToBack(std::string_view storedText);
  // The stored text of the student's queued final submission of an exam.
  std::optional<std::string> Find(std::string_view student, std::string_view exam) const;
  // Takes a refused submission out of the queue into the file of refused
  // ones, with the server's reason: it is never sent again, and nothing of it
  // is lost.
  bool SetAside(std::string_view storedText, const std::string& reason);
  std::size_t Count() const { return table_.AllRows().size(); }
  const TMemTable& Aside() const { return aside_; }

 private:
  bool SaveOrRestore(TMemTable before, const char* label);

  TMemTable& table_;
  TBufferSave save_;
  TErrorSink errors_;
  TMemTable aside_;
  std::string asidePath_;
};

// An exam's answering time from the server lies between these minutes; a
// value outside them, or one that is not a whole number, cannot be trusted to
// time an exam.
inline constexpr int kMinExamMinutes = 1;
inline constexpr int kMaxExamMinutes = 24 * 60;
std::optional<int> ReadExamMinutes(const FieldValue& value);

// The exam's answering time, counted from the server's start: the server says
// how many seconds had passed when it answered, the clock says how long ago
// that was. A machine that sleeps or stalls does not stretch the exam.
class TExamCountdown {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  TExamCountdown() = default;
  TExamCountdown(int examMinutes, std::int64_t elapsedSeconds, TimePoint answeredAt);

  std::int64_t RemainingSeconds(TimePoint now) const;
  // Whole minutes left, rounded up: 90 minutes show as 90 until the first
  // minute has fully passed; 0 only when the time is up.
  int RemainingMinutes(TimePoint now) const;

 private:
  std::int64_t totalSeconds_ = 0;
  std::int64_t elapsedSeconds_ = 0;
  TimePoint answeredAt_{};
};

// "1 ساعت 30 دقیقه ": hours when there are any, minutes when there are any.
std::string ExamTimeText(int minutes);

}  // namespace kelvo
