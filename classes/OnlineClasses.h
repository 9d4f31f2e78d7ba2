#pragma once
// The school's weekly online classes: the day's list for every role, the
// staff's form to schedule, change and delete them, joining through the
// conferencing server (with a waiting room while the teacher has not
// started), cancelled dates, attendance, the access list, recordings and
// the meetings running now.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Features.h"
#include "classes/OnlineBrowsers.h"
#include "classes/OnlineConference.h"
#include "net/MemTable.h"
#include "util/Timer.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TNavigation;

// Day names of the selects, Saturday (1) to Friday (7); empty for another number.
std::string OnlineClassDayName(int Day);

// ---- builders (outside text escaped where it enters the markup) ----

// The day card: the weekday select, for staff also the class select over
// the school's classes, followed by the list holder.
Html OnlineClassListDaySelectCreate(int Day, bool staff, const TMemTable& classes);
// The practice card; its button joins the practice class of OnlClssId.
Html OnlnClssCreateTestCard(std::int64_t OnlClssId);
// The list of teachers, managers and deputies: the practice card, one item
// per online class (its rows grouped), the cancellation sheet. ClassId -1
// lists every class, another id filters the table on it. Empty when the
// filter leaves no row.
Html OnlineClassListCreateForTeacher(TMemTable& MemTable, int ClassId, int role);
// The list of parents and students: one item per row with its buttons.
Html OnlineClassListCreateForOthers(TMemTable& MemTable);
// The form. editing: the rows of the online class being edited (none for a
// new one); the teacher select offers only userId's row to a teacher.
Html CreateNewOnlineClass(const TMemTable& teachers, const TMemTable& classes,
                          const std::vector<TMemTable::Row>& editing, const TMemTable& editingTable,
                          int role, std::int64_t userId, int today);
// A title for a textarea: carriage returns dropped, line feeds kept as the
// character reference the textarea shows as a line break, the rest escaped.
std::string TextAreaText(const std::string& text);

Html OnlineClassCancelDateCreate(const std::string& OnlClssId);
Html OnlineClassCanceledDateListCreate(const std::string& OnlClssId, TMemTable& MemTabel);
Html OnlineClassParticipantDatesCreate(TMemTable& MemTabel);
using TPictureSource = std::function<std::string(const std::string& Pic, const std::string& PicId)>;
Html OnlineClassParticipantListCreate(TMemTable& MemTabel, const TPictureSource& pic);
Html OnlineClassDeniedUserCreate(TMemTable& MemTabel);
Html OnlClssRecordsList(const std::vector<KlvOnlClssRecrdList>& RcrdList);
// A recording's size in bytes as the list shows it: any 64-bit size, and
// "نامشخص" for one that is empty, negative or not a number.
std::string RecordingSizeText(std::string_view RcrdSize);
// The running-meetings view: only meetings whose id is one of knownMeetings
// are shown and counted; others are skipped, the walk goes on.
Html OnlineClassesStatusCreate(const std::vector<TRunningMeeting>& meetings,
                               const std::set<std::string>& knownMeetings);
// The waiting room's card while the teacher has not started the class.
Html OnlineClassWaitingCard(const std::string& title, const std::string& startTime);

// How often the waiting room asks whether the class has started.
inline constexpr int kWaitingRoomPollMs = 5000;

class TOnlineClasses : public TFeature {
 public:
  explicit TOnlineClasses(const TFeatureShell& shell);

  // The online classes of the list in front.
  TMemTable OnlineClassMemTable;
  ~TOnlineClasses() override;

  // Sections.
  void OnlineClassListDrow(int Day, bool ShowDaySelectFlag);
  void OnlineClassTeacherslist(int OnlClssId);
  void OnlineClassesStatusUrlGet();

  // Page handlers of the list, the form and joining.
  void OnlineClassCall(int Day);
  void OnlineClassCallFilterClass(int ClassId);
  void OnlineClassCourselist(int OnlClssClassId, int OnlClssId);
  void OnlineClassSabtOrEdit(int OnlClssId, const std::string& OnlClssTitle,
                             const std::string& OnlClssStartDay,
                             const std::string& OnlClssStartTime, int OnlClssDuration,
                             int OnlClssTeacherId, const std::string& OnlClssCrsAndClassLists,
                             const std::string& OnlClssStartDate,
                             const std::string& OnlClssStopDate);
  void OnlineClassSelectForUpdate(int OnLClassId);
  void OnlineClassDelete(int OnlClssId);
  void OnlineClassOpenUrl(int OnlClssId, int TestFlag);
  // Asks the conferencing server whether the meeting runs (Str is the
  // address that says so), then opens OnlClssUrl; a class not yet running
  // gets the waiting room, a webinar the dialog.
  void OnlineClassIsCreated(const std::string& OnlClssUrl, const std::string& Str,
                            bool WebinarFlag);
  // Opens an http(s) address in Chrome or Firefox, else offers the install
  // dialog; false when nothing was started.
  bool OpenOnlClassURL(const std::string& URL);
  // Fetches the meeting-creation address (errors logged, the answer
  // ignored), then runs next.
  void CreateMeetingThen(const std::string& url, std::function<void()> next);
  // The title and start time the waiting room names for the class joined next.
  void SetJoining(std::string title, std::string startTime) {
    joining_ = {std::move(title), std::move(startTime)};
  }
  void OpenOnlClassDialog(const std::string& URL, const std::string& ChromeURL);

  // Cancellations, attendance, access and recordings.
  void OnlineClassCancel(int OnlClssId, const std::string& Date);
  void OnlineClassCancelTimeInsertUpdate(int OCCTId, int OnlClssId, const std::string& Date,
                                         const std::string& Desc);
  void OnlClssCanselSheet(const std::string& OnlClssId);
  void OnlineClassCanceledDateList(const std::string& OnlClssId);
  void OnlineClassCancelTimeDelete(int OCCTId);
  void OnlineClassCancelSheetBack();
  void OnlineClassParticipantDatesSelect(int OnlClssId);
  void OnlineClassParticipantListSelect(int OnlClssId, const std::string& OnlClssPrtcpntDate);
  void OnlineClassDeniedUserSelect(int OnlClssId);
  void OnlineClassDeniedUserUpdateStatus(int OnlClssId, int UserId, int Status);
  void OnlineClassRecordedUrl(int OnlClssId);
  void OnLClssRecordedUrlOpen(const std::string& Url);
  void OnlineClassesStatus(const std::string& OnlClssUrl);

  void SignOut() override;
  void ClassOrChildChanged() override;

  // Whether the waiting room is open and asking.
  bool Waiting() const { return waiting_ != nullptr; }
  // The weekday the list was last drawn for.
  int ListedDay() const { return listedDay_; }

  // The installed browsers, read afresh for each class opened.
  TWebBrowsers Browsers;

 private:
  struct TWaiting;
  void RegisterHandlers();
  void RegisterPlaces();
  int Role() const;
  bool IsStaff() const;
  int Today() const;
  std::string SchoolId() const;
  // The class the list is asked for: the parent's child, the student's own
  // class, the staff's chosen class.
  std::string ListClassId() const;
  void ShowList(TMemTable& rows);
  void ShowRetryCard(const std::string& placeHolder, const Action& retry);
  void ConnectionToast();
  // The first row of an online class in the loaded list, whatever filter is on.
  bool LocateClass(std::int64_t OnlClssId);
  // Runs fetch on the worker pool and done with its text or error on the UI
  // thread, unless the feature or the session has gone meanwhile.
  void Fetch(const std::string& url, TFetchTimeouts timeouts,
             std::function<void(const std::string* text, const std::string& error)> done);
  void OpenWaitingRoom(const std::string& OnlClssUrl, const std::string& checkUrl);
  void PollWaitingRoom();
  void CloseWaitingRoom();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // The class's courses, for a new online class.
  TMemTable CourseListMemTable;
  TMemTable teachers_;
  // The recordings last listed; the page names one by its id.
  std::vector<KlvOnlClssRecrdList> recordings_;
  int listedDay_ = 0;
  std::string cancelSheetId_;
  // Title and start time of the class being joined.
  std::pair<std::string, std::string> joining_;
  std::unique_ptr<TWaiting> waiting_;
  TTimer waitingTimer_;
  // Work on the pool reports back only while both still match.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t session_ = 0;
};

}  // namespace kelvo
