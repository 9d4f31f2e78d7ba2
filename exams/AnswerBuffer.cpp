#include "exams/AnswerBuffer.h"

#include <algorithm>
#include <exception>

namespace kelvo {

TAnswerBuffer::TAnswerBuffer(TMemTable& table, TBufferSave save, TErrorSink errors)
    : table_(table), save_(std::move(save)), errors_(std::move(errors)) {}

std::optional<std::size_t> TAnswerBuffer::FindRow(std::int64_t stdId, std::int64_t qstId) const {
  const auto& rows = table_.AllRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (table_.ValueIn(rows[i], kEqaStdId).AsInteger() == stdId &&
        table_.ValueIn(rows[i], kEqaExamQstId).AsInteger() == qstId)
      return i;
  }
  return std::nullopt;
}

// The table is only changed together with its file: when the file cannot be
// written the change is undone, so that memory never claims more than disk.
bool TAnswerBuffer::SaveOrRestore(TMemTable before, const char* label) {
  try {
    if (save_(table_)) return true;
    errors_("the answer buffer could not be written", label);
  } catch (const std::exception& e) {
    errors_(e.what(), label);
  }
  table_ = std::move(before);
  return false;
}

bool TAnswerBuffer::InUp(std::int64_t stdId, std::int64_t examId, std::int64_t qstId, int answer) {
  TMemTable before = table_;
  const auto found = FindRow(stdId, qstId);
  if (found) {
    if (table_.ValueIn(table_.AllRows()[*found], kEqaAnswer).AsInteger() == answer) return false;
    table_.SetFiltered(false);
    table_.First();
    for (std::size_t i = 0; i < *found; ++i) table_.Next();
    table_.Edit();
    table_.SetInteger(kEqaAnswer, answer);
    table_.Post();
    return SaveOrRestore(std::move(before), "ExmQstAnswrMemTableInUp - update");
  }
  table_.Append();
  table_.SetInteger(kEqaExamQstId, qstId);
  table_.SetInteger(kEqaAnswer, answer);
  table_.SetInteger(kEqaExmId, examId);
  table_.SetInteger(kEqaStdId, stdId);
  table_.Post();
  return SaveOrRestore(std::move(before), "ExmQstAnswrMemTableInUp - insert");
}

std::optional<int> TAnswerBuffer::Answer(std::int64_t stdId, std::int64_t qstId) const {
  const auto found = FindRow(stdId, qstId);
  if (!found) return std::nullopt;
  return static_cast<int>(table_.ValueIn(table_.AllRows()[*found], kEqaAnswer).AsInteger());
}

bool TAnswerBuffer::DeleteExam(std::int64_t stdId, std::int64_t examId) {
  TMemTable before = table_;
  table_.SetFilter([stdId, examId](const TMemTable& t, const TMemTable::Row& row) {
    return t.ValueIn(row, kEqaStdId).AsInteger() == stdId &&
           t.ValueIn(row, kEqaExmId).AsInteger() == examId;
  });
  table_.SetFiltered(true);
  bool deleted = false;
  while (!table_.IsEmpty()) {
    table_.First();
    if (!table_.Delete()) break;
    deleted = true;
  }
  table_.SetFiltered(false);
  table_.SetFilter(nullptr);
  if (!deleted) return true;
  return SaveOrRestore(std::move(before), "ExmQstAnswrMemTableDelete");
}

std::string TAnswerBuffer::AnswerList(std::int64_t stdId, std::int64_t examId) const {
  std::string list;
  for (const auto& row : table_.AllRows()) {
    if (table_.ValueIn(row, kEqaStdId).AsInteger() != stdId ||
        table_.ValueIn(row, kEqaExmId).AsInteger() != examId)
      continue;
    if (!list.empty()) list += '^';
    list += table_.ValueIn(row, kEqaExamQstId).AsString() + "*" +
            table_.ValueIn(row, kEqaAnswer).AsString();
  }
  return list;
}

std::optional<std::int64_t> TAnswerBuffer::FirstExam(std::int64_t stdId) const {
  for (const auto& row : table_.AllRows())
    if (table_.ValueIn(row, kEqaStdId).AsInteger() == stdId)
      return table_.ValueIn(row, kEqaExmId).AsInteger();
  return std::nullopt;
}

TSubmissionQueue::TSubmissionQueue(TMemTable& table, TBufferSave save, TErrorSink errors)
    : table_(table), save_(std::move(save)), errors_(std::move(errors)) {}

bool TSubmissionQueue::Add(const ApiRequest& request) {
  TMemTable before = table_;
  try {
    table_.Append();
    table_.SetString(kExecCommend, request.ToStoredText());
    table_.Post();
    if (save_(table_)) return true;
    errors_("the submission queue could not be written", "ExamSabtNahayiMemTableInUp");
  } catch (const std::exception& e) {
    errors_(e.what(), "ExamSabtNahayiMemTableInUp");
  }
  table_ = std::move(before);
  return false;
}

std::optional<std::string> TSubmissionQueue::Front() const {
  const auto& rows = table_.AllRows();
  if (rows.empty()) return std::nullopt;
  return table_.ValueIn(rows.front(), kExecCommend).AsString();
}

bool TSubmissionQueue::Remove(std::string_view storedText) {
  TMemTable before = table_;
  table_.SetFiltered(false);
  if (!table_.Locate(kExecCommend, storedText)) return false;
  table_.Delete();
  try {
    if (save_(table_)) return true;
    errors_("the submission queue could not be written", "ExamSabtNahayiSendToServe");
  } catch (const std::exception& e) {
    errors_(e.what(), "ExamSabtNahayiSendToServe");
  }
  table_ = std::move(before);
  return false;
}

TExamCountdown::TExamCountdown(int examMinutes, std::int64_t elapsedSeconds, TimePoint answeredAt)
    : totalSeconds_(std::int64_t{examMinutes} * 60),
      elapsedSeconds_(std::max<std::int64_t>(0, elapsedSeconds)),
      answeredAt_(answeredAt) {}

std::int64_t TExamCountdown::RemainingSeconds(TimePoint now) const {
  // A clock set back must not hand out extra time either.
  const auto since = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(now - answeredAt_).count());
  return std::max<std::int64_t>(0, totalSeconds_ - elapsedSeconds_ - since);
}

int TExamCountdown::RemainingMinutes(TimePoint now) const {
  return static_cast<int>((RemainingSeconds(now) + 59) / 60);
}

std::string ExamTimeText(int minutes) {
  std::string text;
  const int h = minutes / 60;
  const int m = minutes % 60;
  if (h > 0) text += std::to_string(h) + " ساعت ";
  if (m > 0) text += std::to_string(m) + " دقیقه ";
  return text;
}

}  // namespace kelvo
