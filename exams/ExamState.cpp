#include "exams/ExamState.h"

#include "app/MainForm.h"

namespace kelvo {

TExamState::TExamState(TMainForm& form) : ExamTimer(form.Services().Ui, 1000) {}

void TExamState::SignOut() {
  ExamTimer.SetEnabled(false);
  ExamMemTable.EmptyDataSet();
  ExamQstionMemTable.EmptyDataSet();
  CurentExamId.clear();
}

void TExamState::ClassOrChildChanged() {
  for (TMemTable* table : {&ExamMemTable, &ExamQstionMemTable})
    if (table->Active() && table->RecordCount() > 0) table->EmptyDataSet();
}

}  // namespace kelvo
