/*
 * Keeps a student's exam answers and queued final submissions in in-memory tables that mirror
 * files in a buffer folder. TAnswerBuffer holds one row per student and question, and
 * TSubmissionQueue holds one stored request text per row, plus an aside table for refused
 * submissions with its own file. Each change copies the table, applies the edit, saves, and
 * restores the copy if the save fails or throws. Answer lists travel as "question*answer" pieces
 * joined by "^", built by AnswerList and read by ParseAnswerList. TExamCountdown and ExamTimeText
 * turn the exam length and the elapsed time the server reports into the time left and its text.
 */
#include "exams/AnswerBuffer.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>

#include "net/BufferTable.h"
#include "util/Log.h"

namespace kelvo {

TExamBuffers::TExamBuffers()
    : ExmQstAnswrMemTable({{std::string(kEqaExamQstId), FieldType::Integer},
                           {std::string(kEqaAnswer), FieldType::Integer},
                           {std::string(kEqaExmId), FieldType::Integer},
                           {std::string(kEqaStdId), FieldType::Integer}}),
      ExamSabtNahayiMemTable({{std::string(kExecCommend), FieldType::Text, 4000}}) {}

void TExamBuffers::LoadBufferTables(const std::string& folder) {
  LoadBufferTable(ExmQstAnswrMemTable, folder, kExamAnswersFile);
  LoadBufferTable(ExamSabtNahayiMemTable, folder, kExamSubmissionsFile);
}

// Chooses the file by the table's identity, so only these two member objects can be saved; a copy
// of either is refused.
bool TExamBuffers::SaveBufferTable(const TMemTable& table, const std::string& folder) const {
  if (&table == &ExmQstAnswrMemTable) return table.SaveToFile(BufferPath(folder, kExamAnswersFile));
  if (&table == &ExamSabtNahayiMemTable)
    return table.SaveToFile(BufferPath(folder, kExamSubmissionsFile));
  LogError("SaveBufferTable", "not a buffer table");
  return false;
}

TAnswerBuffer::TAnswerBuffer(TMemTable& table, TBufferSave save, TErrorSink errors)
    : table_(table), save_(std::move(save)), errors_(std::move(errors)) {}

// Returns the position in AllRows, which InUp turns into a cursor position by stepping from First
// with the filter off.
std::optional<std::size_t> TAnswerBuffer::FindRow(std::int64_t stdId, std::int64_t qstId) const {
  const auto& rows = table_.AllRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (table_.ValueIn(rows[i], kEqaStdId).AsInteger() == stdId &&
        table_.ValueIn(rows[i], kEqaExamQstId).AsInteger() == qstId)
      return i;
  }
  return std::nullopt;
}

namespace {

// A buffer table is only changed together with its file: when the file cannot
// be written the change is undone, so that memory never claims more than disk.
bool SaveOrRestore(TMemTable& table, TMemTable before, const TBufferSave& save,
                   const TErrorSink& errors, const char* what, const char* label) {
  try {
    if (save(table)) return true;
    errors(what, label);
  } catch (const std::exception& e) {
    errors(e.what(), label);
  }
  table = std::move(before);
  return false;
}

}  // namespace

bool TAnswerBuffer::SaveOrRestore(TMemTable before, const char* label) {
  return kelvo::SaveOrRestore(table_, std::move(before), save_, errors_,
                              "the answer buffer could not be written", label);
}

bool TAnswerBuffer::InUp(std::int64_t stdId, std::int64_t examId, std::int64_t qstId, int answer) {
  TMemTable before = table_;
  const auto found = FindRow(stdId, qstId);
  if (found) {
    // Returns false when the answer is unchanged, without writing, and also when the save fails.
    if (table_.ValueIn(table_.AllRows()[*found], kEqaAnswer).AsInteger() == answer) return false;
    // With the filter off, stepping Next *found times from First reaches the same row that FindRow
    // found.
    table_.SetFiltered(false);
    table_.First();
    for (std::size_t i = 0; i < *found; ++i) table_.Next();
    table_.Edit();
    table_.SetInteger(kEqaAnswer, answer);
    table_.Post();
    return SaveOrRestore(std::move(before), "ExmQstAnswrMemTableInUp - update");
  }
  // A new question gets a fresh row holding all four fields.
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

// The filter narrows the cursor to the doomed rows, and the first one is deleted until none
// remain. The loop stops if Delete fails, since IsEmpty would otherwise never turn true.
bool TAnswerBuffer::DeleteWhere(const TMemTable::RowFilter& doomed) {
  TMemTable before = table_;
  table_.SetFilter(doomed);
  table_.SetFiltered(true);
  bool deleted = false;
  while (!table_.IsEmpty()) {
    table_.First();
    if (!table_.Delete()) break;
    deleted = true;
  }
  // The filter is cleared so that later cursor walks and InUp's positions see every row again.
  table_.SetFiltered(false);
  table_.SetFilter(nullptr);
  // When nothing matched, the file is left untouched and the call counts as a success.
  if (!deleted) return true;
  return SaveOrRestore(std::move(before), "ExmQstAnswrMemTableDelete");
}

bool TAnswerBuffer::DeleteExam(std::int64_t stdId, std::int64_t examId) {
  return DeleteWhere([stdId, examId](const TMemTable& t, const TMemTable::Row& row) {
    return t.ValueIn(row, kEqaStdId).AsInteger() == stdId &&
           t.ValueIn(row, kEqaExmId).AsInteger() == examId;
  });
}

// Removes a row only if its answer still equals the sent one. With "12*3" sent and question 12
// since changed to 2, the row stays so the newer answer can be sent later.
bool TAnswerBuffer::DeleteSent(std::int64_t stdId, std::int64_t examId, std::string_view sentList) {
  const auto sent = ParseAnswerList(sentList);
  return DeleteWhere([stdId, examId, &sent](const TMemTable& t, const TMemTable::Row& row) {
    if (t.ValueIn(row, kEqaStdId).AsInteger() != stdId ||
        t.ValueIn(row, kEqaExmId).AsInteger() != examId)
      return false;
    const auto it = sent.find(t.ValueIn(row, kEqaExamQstId).AsInteger());
    return it != sent.end() && it->second == t.ValueIn(row, kEqaAnswer).AsInteger();
  });
}

// Rows for other students or exams are skipped, and the rest are joined in table order. Rows
// (12,3) and (15,1) give "12*3^15*1", and no rows give an empty string.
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

std::vector<std::int64_t> TAnswerBuffer::Exams(std::int64_t stdId) const {
  std::vector<std::int64_t> exams;
  for (const auto& row : table_.AllRows()) {
    if (table_.ValueIn(row, kEqaStdId).AsInteger() != stdId) continue;
    const std::int64_t exam = table_.ValueIn(row, kEqaExmId).AsInteger();
    // The linear search keeps each exam once, in the order it first appears.
    if (std::find(exams.begin(), exams.end(), exam) == exams.end()) exams.push_back(exam);
  }
  return exams;
}

namespace {

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse, so "12a" and "" give nothing; from_chars takes a leading "-" and
  // refuses a "+".
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Gives the first parameter with that name, or an empty string when there is none.
std::string ParamOf(const ApiRequest& request, std::string_view name) {
  for (const auto& p : request.params)
    if (p.name == name) return p.value;
  return {};
}

}  // namespace

// Pieces without "*", with a non-numeric side, or with an answer outside 0 to 4 are skipped. A
// repeated question keeps its last answer, so "5*2^bad^7*9^5*1" gives {5: 1}.
std::map<std::int64_t, int> ParseAnswerList(std::string_view list) {
  std::map<std::int64_t, int> answers;
  while (!list.empty()) {
    const auto caret = list.find('^');
    const std::string_view piece = list.substr(0, caret);
    list = caret == std::string_view::npos ? std::string_view{} : list.substr(caret + 1);
    const auto star = piece.find('*');
    if (star == std::string_view::npos) continue;
    const auto qst = WholeNumber(piece.substr(0, star));
    const auto answer = WholeNumber(piece.substr(star + 1));
    if (qst && answer && *answer >= 0 && *answer <= 4) answers[*qst] = static_cast<int>(*answer);
  }
  return answers;
}

TQueuedSubmission ReadQueuedSubmission(std::string_view storedText) {
  const ApiRequest request = ParseStoredText(storedText);
  return {ParamOf(request, "StdExmStdId"), ParamOf(request, "StdExmExmId"),
          ParamOf(request, "QstAnswList")};
}

std::optional<int> ReadExamMinutes(const FieldValue& value) {
  const auto minutes = WholeNumber(value.AsString());
  // Gives nothing when the text is not a whole number or lies outside the minimum and maximum exam
  // minutes.
  if (!minutes || *minutes < kMinExamMinutes || *minutes > kMaxExamMinutes) return std::nullopt;
  return static_cast<int>(*minutes);
}

TSubmissionQueue::TSubmissionQueue(TMemTable& table, TBufferSave save, TErrorSink errors,
                                   std::string asidePath)
    : table_(table),
      save_(std::move(save)),
      errors_(std::move(errors)),
      aside_({{std::string(kExecCommend), FieldType::Text, 4000},
              {std::string(kRefusalMsg), FieldType::Text, 0}}),
      asidePath_(std::move(asidePath)) {
  // The expected columns are kept so that a file with other columns, or one that cannot be read,
  // is reported and the expected columns are put back.
  const auto fields = aside_.Fields();
  std::error_code ec;
  // With no path, or no file yet, the aside table starts empty. The error_code form keeps exists
  // from throwing.
  if (asidePath_.empty() || !std::filesystem::exists(asidePath_, ec)) return;
  if (!aside_.LoadFromFile(asidePath_) || aside_.Fields() != fields) {
    errors_("the refused submissions could not be read from " + asidePath_,
            "ExamSabtNahayiSendToServe");
    aside_.SetFields(fields);
  }
}

bool TSubmissionQueue::Add(const ApiRequest& request) {
  TMemTable before = table_;
  table_.Append();
  table_.SetString(kExecCommend, request.ToStoredText());
  table_.Post();
  return SaveOrRestore(std::move(before), "ExamSabtNahayiMemTableInUp");
}

std::optional<std::string> TSubmissionQueue::Front() const {
  const auto& rows = table_.AllRows();
  if (rows.empty()) return std::nullopt;
  return table_.ValueIn(rows.front(), kExecCommend).AsString();
}

bool TSubmissionQueue::SaveOrRestore(TMemTable before, const char* label) {
  return kelvo::SaveOrRestore(table_, std::move(before), save_, errors_,
                              "the submission queue could not be written", label);
}

bool TSubmissionQueue::Remove(std::string_view storedText) {
  TMemTable before = table_;
  table_.SetFiltered(false);
  // Locate matches the whole stored text; a text not in the queue changes nothing and returns
  // false.
  if (!table_.Locate(kExecCommend, storedText)) return false;
  table_.Delete();
  return SaveOrRestore(std::move(before), "ExamSabtNahayiSendToServe");
}

bool TSubmissionQueue::MoveToBack(std::string_view storedText) {
  TMemTable before = table_;
  table_.SetFiltered(false);
  if (!table_.Locate(kExecCommend, storedText)) return false;
  // A row that is already last stays where it is and nothing is written.
  if (table_.RecNo() + 1 == static_cast<int>(table_.RecordCount())) return true;
  // The text is copied before Delete, so the appended row does not rest on the view once its row
  // is gone.
  const std::string text(storedText);
  table_.Delete();
  table_.Append();
  table_.SetString(kExecCommend, text);
  table_.Post();
  return SaveOrRestore(std::move(before), "ExamSabtNahayiSendToServe");
}

bool TSubmissionQueue::SetAside(std::string_view storedText, const std::string& reason) {
  // A text that is already aside is not added twice; a retry after a crash goes straight to
  // removing it from the queue.
  if (!aside_.Locate(kExecCommend, storedText)) {
    TMemTable before = aside_;
    aside_.Append();
    aside_.SetString(kExecCommend, std::string(storedText));
    aside_.SetString(kRefusalMsg, reason);
    aside_.Post();
    const std::string path = asidePath_;
    // An empty path keeps the aside table only in memory, and the write counts as a success.
    const TBufferSave write = [&path](const TMemTable& t) {
      return path.empty() || t.SaveToFile(path);
    };
    if (!kelvo::SaveOrRestore(aside_, std::move(before), write, errors_,
                              "the refused submissions could not be written",
                              "ExamSabtNahayiSendToServe"))
      return false;
  }
  // Written aside first: a crash between the two leaves it in both, never in
  // neither.
  return Remove(storedText);
}

// Parses every queued request and returns the stored text of the first one whose student and exam
// both match.
std::optional<std::string> TSubmissionQueue::Find(std::string_view student,
                                                  std::string_view exam) const {
  for (const auto& row : table_.AllRows()) {
    std::string stored = table_.ValueIn(row, kExecCommend).AsString();
    const TQueuedSubmission s = ReadQueuedSubmission(stored);
    if (s.student == student && s.exam == exam) return stored;
  }
  return std::nullopt;
}

TExamCountdown::TExamCountdown(int examMinutes, std::int64_t elapsedSeconds, TimePoint answeredAt)
    : totalSeconds_(std::int64_t{examMinutes} * 60),
      // Clamped so that no figure from the server overflows the arithmetic.
      elapsedSeconds_(std::clamp<std::int64_t>(elapsedSeconds, 0, totalSeconds_)),
      answeredAt_(answeredAt) {}

std::int64_t TExamCountdown::RemainingSeconds(TimePoint now) const {
  // A clock set back must not hand out extra time either.
  const auto since = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(now - answeredAt_).count());
  // For a 30-minute exam with 600 s elapsed and 300 s since the answer: 1800 − 600 − 300 = 900 s
  // left, never below zero.
  return std::max<std::int64_t>(0, totalSeconds_ - elapsedSeconds_ - since);
}

int TExamCountdown::RemainingMinutes(TimePoint now) const {
  // Rounds up, so 61 s shows as 2 minutes and only 0 s shows as 0.
  return static_cast<int>((RemainingSeconds(now) + 59) / 60);
}

// For 75 minutes the text is 1 with the hour label and then 15 with the minute label, each part
// followed by a space. Exactly 60 drops the minute part, and 0 gives an empty text.
std::string ExamTimeText(int minutes) {
  std::string text;
  const int h = minutes / 60;
  const int m = minutes % 60;
  if (h > 0) text += std::to_string(h) + " ساعت ";
  if (m > 0) text += std::to_string(m) + " دقیقه ";
  return text;
}

}  // namespace kelvo
