#pragma once
// Taking an exam: the student's question slides, every click written to the
// answer buffer on disk before the page shows it ticked, the background flush
// of buffered answers, the countdown and time-up, the final submission with
// its retries and its on-disk queue, the answer sheet, the result card, the
// identity QR code and the guard that keeps a running exam from being left
// unsubmitted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Features.h"
#include "exams/AnswerBuffer.h"
#include "net/ApiRequest.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "util/Timer.h"

namespace kelvo {

class TMainForm;
class TExamState;
class TExamPage;
class TNavigation;

inline constexpr const char* kExamPagePopup = "AzmonIn";
inline constexpr const char* kExamPageContent = "AzmonIn-pagecontent";
inline constexpr const char* kExamPageTitle = "AzmonTitel";
inline constexpr const char* kExamResultHolder = "AzmonIn-StudentResult";
// The column of the exam's question rows with the seconds that had passed
// since the server started the student's exam when it answered.
inline constexpr const char* kExamElapsedColumn = "StdExmElapsed";

inline constexpr const char* kNotChosenToast = "گزینه مد نظر انتخاب نشد دوباره امتحان کنید";
inline constexpr const char* kWrongQuestionToast =
    "گزینه مد نظر انتخاب نشد لطفا گزینه سوالات خود را چک  کنید";
inline constexpr const char* kFinalConfirmText =
    "درصورت ثبت نهایی آزمون شما قادر به تغییر جواب نخواهید بود.آیا از ثبت نهایی مطمئن هستید؟";
inline constexpr const char* kRetryFinalText = "برای ثبت نهایی سوالات مجددا تلاش نمایید";
inline constexpr const char* kQueuedFinalDialog = "این آزمون به طور خودکار ثبت نهایی خواهد شد.";
inline constexpr const char* kTimeUpToast =
    "زمان آزمون شما به پایان رسیده است. در حال ثبت نتایج...";
inline constexpr const char* kBackRefusedDialog =
    "لطفا ابتدا آزمون خود را ثبت نهایی کنید سپس از برنامه خارج شوید.";
inline constexpr const char* kFlushProgressText = "در حال ارسال اطلاعات لطفا منتظر بمانید.";
inline constexpr const char* kUnreadableLengthDialog =
    "مدت زمان این آزمون مشخص نیست و آزمون باز نمی شود. لطفا با دبیر خود تماس بگیرید.";
inline constexpr const char* kQueuedRefusedText = "ثبت نهایی آزمون شما پذیرفته نشد: ";

// ---- builders (pure) ----

struct TResultNumbers {
  std::string mark;  // as the server wrote it
  std::int64_t questions = 0, correct = 0, wrong = 0;
};
// The result card; resultsVisible when the exam shows results or the viewer
// is a teacher, randomNotice for a student of an exam shown in random order.
std::string ExamPanelResultPageCreate(const TResultNumbers& n, bool resultsVisible,
                                      bool randomNotice);

// One row of the answer sheet.
struct TAnswerSheetRow {
  int answer = 0;   // the student's option, 0 none
  int correct = 0;  // QstCorrectAnsw
  bool mandatory = true;
  int dialogFlag = 0;  // StdExmTDialogFlag
};
// EditOrSeenFlag 1: the student is answering; resultsVisible: view mode with
// results shown (the exam's setting, or a teacher).
std::string ExamAnswerSheetHtml(const std::vector<TAnswerSheetRow>& rows, int EditOrSeenFlag,
                                bool resultsVisible);
std::string ExamFinalSubmitFab();
// The answer-sheet dialog's list of optional questions by position.
std::string OptionalQuestionIcons(const std::vector<TAnswerSheetRow>& rows);
// "4321.77.0305.0930": who, which exam, and when (local time).
std::string ExamQrText(const std::string& studentId, int examId,
                       std::chrono::system_clock::time_point localNow);
std::string ExamTimerChip(const std::string& text);
// "77/2" into 77 and 2; a missing or broken attempt reads as 1.
std::pair<int, int> SplitExamIdAndFlag(const std::string& arg);

class TExamTaking : public TFeature {
 public:
  TExamTaking(const TFeatureShell& shell, TExamState& state, TExamPage& page);
  ~TExamTaking() override;

  // Page handlers.
  void ExmQstAnswerSabt(const std::string& RBName, int QstAnsr, int Qstid,
                        const std::string& CheckedRadio);
  void ExamSlideHtmlCreate(int Slideid, int EditOrSeenFlag);
  void ExmQstGoPaskNamePage(int EditOrSeenFlag);
  void ExamStdSabt(const std::string& ExmIdAndFlag);
  void ExamTimerEnabled(bool Flag);
  bool ChekExamBack();

  // Builders and helpers the exam page and the lists use.
  void ExamPanelContentCreate(int EditOrSeenFlag);
  std::string ExamPanelResultCreate(const TResultNumbers& n);
  void ExmQstAnswrMemTableSynchron(int ExamId);
  void ExmQstAnswrBufferToServer();
  void StdExmTDialog();
  void ExamQrcode();
  // The answer a student sees ticked on opening: the buffered one, else the
  // server's.
  int OpeningAnswer(int qstId, int serverAnswer) const;
  // Asked before a student's exam is fetched for taking: false (the student
  // told why) when it must not open; an exam whose final submission is
  // queued opens read-only with the queued answers.
  bool StudentMayTake(int examId);
  // The exams of the signed-in student whose final submission is queued.
  std::set<int> QueuedExams() const;

  // Timer events.
  void ExamTimerTimer();
  void ExmSbtNhyTimerTimer();

  void SignOut() override;
  void SchoolEntered() override;

  // Sends the queued final submissions while the school part is open.
  TTimer ExmSbtNhyTimer;

  TAnswerBuffer& Buffer() { return buffer_; }
  TSubmissionQueue& Queue() { return queue_; }
  // The result card last shown (the teacher's answer sheet puts it back).
  std::string StudentExamResult;
  // The exam in hand (kept by the exam authoring, which lists the exams).
  int CurentExamId();
  void SetCurentExamId(int ExamId);

 private:
  void RegisterCommands();
  std::int64_t Owner() const;
  bool ParentOrStudent() const;
  // The exam row of CurentExamId, current in ExamMemTable; false when absent.
  bool LocateExam();
  std::vector<TAnswerSheetRow> SheetRows(int EditOrSeenFlag);
  void SetTitle(const std::string& title);
  void SubmissionAccepted(int examId, bool fromInside, TMemTable& answer);
  void SubmissionFailed(int examId, int attempt, const ApiRequest& request);
  void WriteMarks(int examId, const TResultNumbers& n);
  void StopExamTimer();
  void SendQueued(const std::string& stored);
  void QueuedRefused(const std::string& stored, const MessageAnswer& m);
  void FlushNext();
  void FlushRefused(std::int64_t examId, const std::string& msg);
  bool ExamKnownClosed(std::int64_t examId) const;
  // The answer shown for a question while taking: the queued one in a
  // read-only exam, else the buffered one.
  int ShownAnswer(int qstId) const;
  std::string SubmittingStudent();
  void HookIntoExamPage();

  TMainForm& form_;
  TExamState& state_;
  TExamPage& page_;
  TNavigation& navigation_;
  // The answers and final submissions on disk, read at start-up.
  TExamBuffers buffers_;
  TAnswerBuffer buffer_;
  TSubmissionQueue queue_;
  TExamCountdown countdown_;
  int shownMinutes_ = -1;
  bool flushing_ = false;
  std::vector<std::int64_t> flushPending_;
  // Set while an exam with a queued final submission is shown read-only.
  std::optional<std::map<std::int64_t, int>> queuedView_;
  // Exams whose final submission the server refused in this session: the
  // student may leave them.
  std::set<int> refusedExams_;
};

}  // namespace kelvo
