#pragma once
// What the exam screens share: the exams of the list in front, the questions
// of the exam open and which exam that is, and the countdown while one is
// taken. The authoring, the exam page, the taking and the results are each
// given it; none of them owns another's state.

#include <string>
#include <string_view>

#include "app/Features.h"
#include "net/MemTable.h"
#include "util/Timer.h"

namespace kelvo {

// The text of column in the current row; "" for a missing column and past the
// last row, where a walk over the exams or questions has ended.
std::string CellText(const TMemTable& t, std::string_view column);

class TExamState : public TFeature {
 public:
  explicit TExamState(TMainForm& form);

  TMemTable ExamMemTable;
  TMemTable ExamQstionMemTable;
  // The exam open or being edited, as the server writes its id; "" for none.
  std::string CurentExamId;
  TTimer ExamTimer;

  // The exams and questions of the account or the class left, and the exam.
  void SignOut() override;
  void ClassOrChildChanged() override;
};

}  // namespace kelvo
