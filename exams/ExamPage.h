#pragma once
// The exam page: the popup that shows an exam one question per slide, for
// every role. A teacher designs the exam's four-option questions here one
// slide at a time (the slide after the last is an empty editor), with a
// picture per question and per option; others read the questions. What a
// student's or parent's slide holds, and answering, belong to exam taking,
// which fills the hooks below.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TExamAuthoring;
class TExamState;

// The fourteen values of the question editor, in the page's order.
struct TQuestionValues {
  std::string QstId;
  std::string Quest;
  std::string Item[4];
  std::string radio;
  std::string rate;
  std::string QuestFile;
  std::string ItemFile[4];
  std::string ExmQstForcibleFlag;
};
// The page's value list (values joined by U+0006); nullopt unless it holds
// exactly fourteen values.
std::optional<TQuestionValues> ReadQuestionValues(const std::string& list);

// The columns of a question row, as the client defines them for a first
// question saved into an empty table.
std::vector<FieldDef> QuestionFields();

// An image slot of a question: 1 the question, 2 to 5 its options.
struct TImageSlot {
  int ImgFlag;
  const char* field;
  const char* suffix;
};
const std::vector<TImageSlot>& ImageSlots();

// The most questions an exam may have; more in an answer is a broken answer.
inline constexpr std::size_t kMaxExamQuestions = 500;
// Whether the question rows of an answer are within what the exam screens
// draw: at most kMaxExamQuestions, every option number (chosen, correct) a
// real option. Counts that size the screens come only from bounded rows.
bool ExamQuestionsInBounds(const TMemTable& questions);

// The navigation bar under the slides: FabFlag 1 both buttons, 2 only the
// right (back) one, 3 only the left (forward) one, the progress through the
// questions between them. role is the one the page's NextSlideExam receives.
std::string ExamLeftRightFabCreateContent(int EditOrSeenFlag, int FabFlag, int role);
// A student's or parent's bar above the slides: the identity QR code (the
// countdown stands beside it).
std::string ExamCodesBar();

// The icons of the exam page's title bar: the exam's attached file, and the
// answer sheet.
struct TExamNavIcons {
  std::string file;       // stored name; empty for no file
  bool fileHere = false;  // already downloaded
  std::optional<Action> sheet;
};
std::string ExamNavBarIcons(const TExamNavIcons& icons);

class TExamPage : public TFeature {
 public:
  TExamPage(const TFeatureShell& shell, TExamState& state, TExamAuthoring& authoring);

  // Page handlers.
  void EXamEditOpen(int ExamId, int EditOrSeenFlag);
  void ExamSlideChange(const std::string& Slideid, int NextOrPrvFlag, int EditOrSeenFlag,
                       int QstAnsr);
  void ExamGetParamSabteSoal();
  void ExamSabteSoal(int QstId, const std::string& Quest, const std::string& Item1,
                     const std::string& Item2, const std::string& Item3, const std::string& Item4,
                     const std::string& radio, const std::string& rate,
                     const std::string& QuestFile, const std::string& Item1File,
                     const std::string& Item2File, const std::string& Item3File,
                     const std::string& Item4File, const std::string& ExmQstForcibleFlag);
  void ExamQstDelete(const std::string& ExamQstId, const std::string& ExamType);
  void ExamQstImgUploade(const std::string& QstId, const std::string& ImgPlId, int ImgFlag);
  void ExamImgOpen(const std::string& Id, const std::string& ProgPId, const std::string& PlaceId);
  void SetExamImgChipPrg(const std::string& Id, const std::string& PicName,
                         const std::string& PrgId, bool ExistFlag);

  // Builders that act on the page.
  void ExamSlidesContentCreate(int Slideid, int EditOrSeenFlag, int QstAnsr, int NextOrPrvFlag);
  void ExamLeftRightFabCreate(int EditOrSeenFlag);
  void ExamIconCreate(int EditOrSeenFlag);
  void SetExamImg(const std::string& QstId);
  void ChangExamImgBox(const std::string& FileName, int APlaceId, const std::string& ImgShowPlaceId,
                       int StatuseFlag);

  // Exam taking's seams. StudentMayTake is asked before a student's exam is
  // fetched for taking (the exam row current); false leaves it closed.
  std::function<bool(int examId)> StudentMayTake;
  // StudentExamOpened runs when a student opens an exam to take it (the
  // questions are in ExamQstionMemTable, the first current) and answers the
  // option to show on the first slide.
  std::function<int(const std::string& examId)> StudentExamOpened;
  // Draws slide Slideid for a parent or student (a question, or past the
  // last the answer sheet).
  std::function<void(int Slideid, int EditOrSeenFlag, int QstAnsr, int NextOrPrvFlag)> StudentSlide;
  // Shown when the opened rows carry StdExmTDialogFlag (viewing).
  std::function<void()> StdExmTDialog;
  // Fills the identity QR box of a parent's or student's exam page.
  std::function<void()> ExamQrcode;

 private:
  void RegisterCommands();
  void AddPlaces();
  int Role() const;
  bool TeacherLike() const;
  bool StudentLike() const;
  int QuestionCount() const;
  void Title(int slide, int total);
  void EmptyEditor();
  void ShowQuestion(int EditOrSeenFlag);
  std::string OptionalMarksText() const;
  int ExamType() const;
  std::string CurentExamId();
  // Moves the question table to the question; false when it is not there.
  bool LocateQuestion(std::string_view column, const std::string& value);
  void ShowImageAfterUpload(const std::string& ImgPlId, const std::string& stored,
                            const std::string& localPath);

  TMainForm& form_;
  TExamState& state_;
  TExamAuthoring& authoring_;
  TNavigation& navigation_;
  TFileTransfer& files_;
};

}  // namespace kelvo
