#pragma once
// The service's own offer to every user, reached from the work-mode page
// whatever the role: online classes by school grade (register, withdraw,
// join), recorded video courses with their sessions, and webinars joined
// with a code from their organiser. Joining goes through the school's online
// classes (conferencing checks, the waiting room, the class browser); a video
// opens in the desktop's browser like any other web link.

#include <cstdint>
#include <string>

#include "app/Features.h"
#include "classes/OnlineClasses.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TNavigation;

// ---- builders (outside text escaped where it enters the markup) ----

// The grade and major selects over the grade rows, and the three buttons.
Html SOnlClssCreateEBFilter(TMemTable& rows);
// The course and teacher selects.
Html SOnlClssCreateFilter(TMemTable& rows);
// What the page's class sheet "#SOnlClssSheet" holds: its toolbar with the
// back arrow, and details.
Html SOnlClssSheetCreate(const Html& details);
// The visible rows of the class table.
Html SOnlClssCreateList(TMemTable& rows, const TPictureSource& pic);
// The sheet of the current row; userId, the signed-in user, gets no
// registration button on a class he teaches.
Html SOnlClssDetailsCreate(TMemTable& rows, const TPictureSource& pic, std::int64_t userId);
Html SOnlClssListUserDefinedCreate(TMemTable& rows);
// Covers come from the file server through pic; a cover that is not a plain
// file name (an address, a path) shows kCoverPlaceholder.
inline constexpr const char* kCoverPlaceholder = "../svg/MoviePlayer.svg";
Html VideoCoursesListCreate(TMemTable& rows, const TPictureSource& pic);
Html VideoSessionsListCreate(TMemTable& rows);
Html WebinarPageCreate();

// Places left in the class of the current row: capacity less the registered
// users (a count that is not a number counts as none), never below 0.
std::int64_t SOnlClssRemaining(const TMemTable& rows);
// The words of a class's remaining places, in its list row and after a change.
std::string SOnlClssRemainingText(std::int64_t remaining);
// The rows of a course and a teacher; -1 for either keeps them all.
TMemTable::RowFilter SOnlClssCourseAndTeacherFilter(std::int64_t CourseId, std::int64_t TeacherId);
// A webinar code: ASCII digits only, kept as typed (leading zeros belong to
// it and it may be longer than any int).
bool IsWebinarCode(const std::string& code);

class TPlatformClasses : public TFeature {
 public:
  TPlatformClasses(const TFeatureShell& shell, TOnlineClasses& meetings);

  // The video courses of the list in front.
  TMemTable SOnlClssMemTable;
  ~TPlatformClasses() override;

  // Page handlers.
  void SOnlClssGetEducationalBase();
  void SOnlClssGetList(int SOnlClssEduBId);
  void SOnlClssFilterCrsAndTeach(int CourseId, int TeacherId);
  void SOnlClssSheet(const std::string& SOnlClssId);
  void KelvoOnlClssAudienceInUp(const std::string& SOnlClssId,
                                const std::string& ParticipationFlag);
  void SOnlClssListUserDefinedCall(int SOnlClssEduBId);
  void SOnlClssOpenUrl(int SOnlClssId, int TeacherUserId);
  void VideoCoursesCrsSelect(int EduBId);
  void VideoCoursesList(int CrsId, int EduBId);
  void VideoSessionsList(int VideoCourseId);
  void VideoSessionLink(int VideoSessioanId);
  void Webinar();
  void WebinarOpenUrl(const std::string& OnlClssCode, const std::string& UserFirstName,
                      const std::string& UserLastName);

  void SignOut() override;

 private:
  void RegisterHandlers();
  void RegisterPlaces();
  void ConnectionToast();
  // The school's online classes, which join meetings and open browsers.
  // After a registration or withdrawal the server accepted.
  void CountAudience(std::int64_t id, const std::string& flag);

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TOnlineClasses& meetings_;
  // The video courses last listed, for the sessions' title.
  TMemTable videoCourses_;
  // The user's own classes last listed, for the waiting room's title.
  TMemTable ownClasses_;
};

}  // namespace kelvo
