#pragma once
// The exam lists of students and parents (new and past exams behind a
// segmented control, each exam a card with the one button its
// state allows) and the teacher's results: the class's marks for one exam,
// and one student's answer sheet and result card inside the exam page.

#include <functional>
#include <set>
#include <string>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/RowPages.h"

namespace kelvo {

class TMainForm;
class TNavigation;
class TExamPage;
class TExamState;
class TExamTaking;

inline constexpr const char* kExamsPopupContent = "Azmon-popup-pagecontent";
inline constexpr const char* kNoExamText = "کاربر گرامی آزمونی برای مشاهده موجود نمی باشد";
inline constexpr const char* kNoStudentsText = "دانش آموزی برای این کلاس تعریف نشده است";
inline constexpr const char* kAskSupportText = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";

// ---- builders (pure) ----

std::string ExamListSegmentedCreate(int ExamSlistFlag);
// The segmented control and a card per exam of table with the one button its
// state allows; an exam without a numeric id is left out (and logged).
// queuedExams: those whose final submission waits in the queue.
// Through pages (when given) a page of cards at a time.
std::string ExamListCreateForStd(const TMemTable& table, int ExamSlistFlag,
                                 std::set<int> queuedExams = {}, TRowPages* pages = nullptr);
// The class's students with their marks; picture(UserPic) gives a source. A
// student without a numeric id is left out (and logged).
std::string ExamStudentsResultHtml(const TMemTable& table,
                                   const std::function<std::string(const std::string&)>& picture);

class TExamResults : public TFeature {
 public:
  TExamResults(const TFeatureShell& shell, TExamState& state, TExamTaking& taking, TExamPage& page);

  // Page handlers and sections.
  void ExamListForStdDrow(int ExamSlistFlag);
  void ExamStdResultList(int ExamId);
  void EXamStudentResult(int StdUserId, const std::string& StdMark, int StdExmQuestionCount,
                         int StdExmCorectCount, int StdExmwrongCount);
  void ExamStdPasoknameForteacher();
  void ExamStdPasokhname(const std::string& /*HtmlText*/) {}

  // The list's rows not drawn yet belong to the account that left.
  void SignOut() override { pages_.Clear(); }

 private:
  void RegisterCommands();

  TMainForm& form_;
  TExamState& state_;
  TExamTaking& taking_;
  TExamPage& page_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TRowPages pages_;
};

}  // namespace kelvo
