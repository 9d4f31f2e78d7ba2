/*
 * Builds the shared exam state with a one-second countdown timer on the UI service, and empties
 * the exam and question tables when the account, class or child changes.
 */
#include "exams/ExamState.h"

#include "app/MainForm.h"

namespace kelvo {

std::string CellText(const TMemTable& t, std::string_view column) {
  return t.Active() && t.FindField(column) && !t.Eof() ? t.AsString(column) : std::string();
}

TExamState::TExamState(TMainForm& form) : ExamTimer(form.Services().Ui, 1000) {}

void TExamState::SignOut() {
  ExamTimer.SetEnabled(false);
  ExamMemTable.EmptyDataSet();
  ExamQstionMemTable.EmptyDataSet();
  CurentExamId.clear();
}

void TExamState::ClassOrChildChanged() {
  for (TMemTable* table : {&ExamMemTable, &ExamQstionMemTable})
    if (!table->IsEmpty()) table->EmptyDataSet();
}

}  // namespace kelvo
