#pragma once
// Homework: teachers set it per course of a class, students (or their
// parents) answer it, and the teacher reads the class's answers. Staff other
// than the teacher see a class's homework read-only.
//
// The list's rows are kept here, whole, so that the edit form is filled from
// the text the server sent and never from a shortened copy.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/AttachmentUpload.h"
#include "app/Features.h"
#include "net/ApiRequest.h"
#include "net/MemTable.h"
#include "net/SendQueue.h"
#include "web/Markup.h"
#include "web/RowPages.h"

namespace kelvo {

class TMainForm;

// One homework of the teacher's (or staff's) list.
struct THomeworkRow {
  std::string Id;
  std::string Topic;
  std::string Text;
  std::string Date;  // yyyymmdd, Shamsi
  std::string FileLink;
  std::string TeacherName;  // empty for the teacher's own list
};

// One homework card of the parent's and student's view.
struct TStudentHomeworkRow {
  std::string Id;
  std::string Text;
  std::string Title;
  std::string CrsName;
  std::string Link;
  std::string Date;
  std::string ExistAnswer;  // the student's answer id, "0" when none
};

// One student's answer (the answer form, and the teacher's list).
struct THomeworkAnswerRow {
  std::string AnswerId;  // empty in the teacher's list for a student who has not answered
  std::string Text;
  std::string File;
  std::string Date;
  std::string StudentName;
};

// Whether a remote file already lies among the local copies.
using TIsLocalCopy = std::function<bool(const std::string& remoteName)>;

// ---- reading the answers ----
std::vector<THomeworkRow> ReadHomeworkRows(TMemTable& table, bool withTeacherName);
std::vector<TStudentHomeworkRow> ReadStudentHomeworkRows(TMemTable& table);
std::vector<THomeworkAnswerRow> ReadAnswerRows(TMemTable& table);

// ---- builders (pure) ----

// "yyyy/mm/dd" of an eight-digit date, "0000/00/00" for anything else.
std::string HomeworkDateText(const std::string& yyyymmdd);
// The delivery date with its weekday and how many days are left from today
// ("yyyy/mm/dd" Shamsi), or that it is past; just the masked date when it is
// not a real date.
std::string DeliveryDateText(const std::string& yyyymmdd, const std::string& todayShamsi);
// The page's "yyyy/mm/dd" (Persian digits allowed) as the server's eight digits.
std::string DateForServer(const std::string& pageDate);

Html CreateAccordionHomeworkLi(const THomeworkRow& row, bool teacher, const TIsLocalCopy& isLocal,
                               const std::string& today);
// The lists, through pages when given (a page at a time), else whole.
std::string CreateHomework(std::vector<THomeworkRow> rows, bool teacher, TIsLocalCopy isLocal,
                           std::string today, TRowPages* pages = nullptr);
// The new form (course shown) or the edit form of row (course not shown).
std::string CreateNewHomework(const std::string& CurentCrsName, const std::string& today);
std::string CreateEditHomework(const THomeworkRow& row, const std::string& today);
// The queue of answers not sent yet, in the data folder.
inline constexpr std::string_view kUnsentAnswersFile = "TmHomeworkAnswerUnsent.xml";

// An answer kept until the server has it, by homework id: held (refused)
// or waiting.
using TUnsentAnswers = std::map<std::string, bool>;
std::string Createparenthomework(std::vector<TStudentHomeworkRow> rows, bool AllFlag,
                                 TIsLocalCopy isLocal, std::string today,
                                 TRowPages* pages = nullptr, TUnsentAnswers unsent = {});
std::string CreateStdHomeworkAnswerForm(const std::string& HomerkId, const std::string& AnswerId,
                                        const THomeworkAnswerRow* answer);
std::string CreateStdHomeworkAnsweList(const std::vector<THomeworkAnswerRow>& rows,
                                       const TIsLocalCopy& isLocal);

class THomework : public TFeature {
 public:
  explicit THomework(const TFeatureShell& shell);

  // Page handlers.
  void SabteTaklif(const std::string& Title, const std::string& Description,
                   const std::string& Date);
  void EditHomework(int HomerkId);
  void UpdateHomeWork(const std::string& HomwrkTopic, const std::string& HomwrkText,
                      const std::string& Date, int HomerkId, const std::string& HmwFileN);
  void DeleteHomework(const std::string& HomerkId);
  void StdHomeWorkAnswer(int HomerkId, int flag);
  void SabtOrEditStdTaklifAnswer(const std::string& Description, const std::string& HmwAnswFileN,
                                 const std::string& HmwkAnswerId, const std::string& HmwkId);
  void StdHomwrkAnswerList(int HomwrkId);

  // Sections.
  void DrowHomeworkCourse(int CurentUser, const std::string& UserId, int CurentClassId);
  void DrowHomework(const std::string& UserId, int CurentClassId, const std::string& CrsId);
  void DrowNewHomework();
  void DrowparenthomeworkCourse(const std::string& UserId, int CurentUser);
  void Drowparenthomework(const std::string& UserId, int CurentUser, const std::string& CrsId);

  void SignOut() override;
  // The answers that waited for the server go, in the order given.
  void SchoolEntered() override;
  void ServerBack() override;

  const std::vector<THomeworkRow>& Rows() const { return rows_; }

 private:
  void RegisterCommands();
  void RegisterSections();
  void AddPlaces();
  // A form opens afresh: nothing chosen or sent for an earlier one counts.
  void ForgetChosenFile();
  void CreateStdHomeworkAnswer(const std::string& HomerkId, const std::string& AnswerId,
                               const THomeworkAnswerRow* answer);
  void BackFunc();
  std::string Today() const;
  std::string AnsweringStudent() const;
  TIsLocalCopy IsLocal() const;
  void RedrawList();
  void AnswerEnded(const TQueuedSend& send, SendEnd end, bool asked);
  TUnsentAnswers UnsentAnswers();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  std::vector<THomeworkRow> rows_;
  // The list shown, teacher's or student's, drawn a page at a time.
  TRowPages pages_;
  // A failed upload leaves the form as it was, and sending again makes no
  // second row.
  TAttachmentUpload attachment_;
  // Answers the server could not be reached for, with the name of their
  // file already uploaded.
  TQueuedSender answers_;
};

}  // namespace kelvo
