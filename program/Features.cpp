/*
 * Builds the whole program onto the main form in one function. Navigation and file transfer come
 * first and are bundled into a shell value that most features take. The session, the window-level
 * services, the home screens and the account panels follow, and then each feature. AddFeature
 * hands back the added feature, and later lines pass it on: the home screens' segments and badges
 * go to chat and message polling, and the exam state is threaded through authoring, page, taking
 * and results. A constructor can only take a feature added above it, so any reordering must keep
 * each dependency before its user.
 */
#include "program/Features.h"

#include "admin/Advice.h"
#include "admin/Consent.h"
#include "admin/Discipline.h"
#include "admin/Enrolment.h"
#include "admin/Finance.h"
#include "admin/Surveys.h"
#include "admin/Workbook.h"
#include "app/Clipboard.h"
#include "app/FileTransfer.h"
#include "app/LocalTime.h"
#include "app/MainForm.h"
#include "app/Connectivity.h"
#include "app/DarkStyle.h"
#include "app/Navigation.h"
#include "app/Session.h"
#include "app/WindowState.h"
#include "bus/ServiceMap.h"
#include "classes/OnlineClasses.h"
#include "classes/PlatformClasses.h"
#include "classwork/Announcements.h"
#include "classwork/Attendance.h"
#include "classwork/Grades.h"
#include "classwork/Homework.h"
#include "classwork/Timetable.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamPage.h"
#include "exams/ExamResults.h"
#include "exams/ExamState.h"
#include "exams/ExamTaking.h"
#include "messaging/Chat.h"
#include "messaging/Polling.h"
#include "screens/AccountPanels.h"
#include "screens/HomeScreens.h"
#include "screens/Membership.h"
#include "screens/Profile.h"
#include "screens/Registration.h"
#include "screens/Support.h"

namespace kelvo {

void CreateFeatures(TMainForm& form) {
  // The shell first: every feature is given the navigation and the file
  // transfer, and adds its places, routes and hooks to them.
  auto& navigation = form.AddFeature<TNavigation>(form);
  // The file transfer is handed the navigation, so it must come after it.
  auto& files = form.AddFeature<TFileTransfer>(form, navigation);
  // The shell holds the form, the navigation and the file transfer, so it can only be built once
  // both exist; every later feature that takes it gets all three in one argument.
  const TFeatureShell shell{form, navigation, files};
  // The session takes the pieces one by one rather than the shell, and is kept because the home
  // screens and registration need it.
  auto& session = form.AddFeature<TSession>(form, navigation, files);
  form.AddFeature<TLocalTime>(form);
  form.AddFeature<TConnectivity>(form);
  form.AddFeature<TClipboard>(form);
  form.AddFeature<TWindowState>(form);
  form.AddFeature<TDarkStyle>(form);
  // The home screens hand back their segments and badges, which chat and message polling take
  // below.
  const THomeScreens home = AddHomeScreens(shell, session);
  AddAccountPanels(form);

  // The features: one line each.
  form.AddFeature<THomework>(shell);
  form.AddFeature<TAnnouncements>(shell);
  form.AddFeature<TGrades>(shell);
  form.AddFeature<TAttendance>(shell);
  form.AddFeature<TTimetable>(shell);
  // Chat is given the home screens' segments, and is itself kept for message polling.
  auto& chat = form.AddFeature<TChat>(shell, home.Segments);
  // Polling needs chat and the home badges, so it must follow both.
  form.AddFeature<TMessagePolling>(shell, chat, home.Badges);
  // The exam state takes only the form, yet it is the shared value the four exam features below
  // are built around.
  auto& exams = form.AddFeature<TExamState>(form);
  auto& authoring = form.AddFeature<TExamAuthoring>(shell, exams);
  // The page needs authoring, taking needs the page, and results need both taking and the page;
  // that chain fixes the order of these four lines.
  auto& examPage = form.AddFeature<TExamPage>(shell, exams, authoring);
  auto& taking = form.AddFeature<TExamTaking>(shell, exams, examPage);
  form.AddFeature<TExamResults>(shell, exams, taking, examPage);
  auto& meetings = form.AddFeature<TOnlineClasses>(shell);
  // The platform classes reuse the online classes feature, so they come after it.
  form.AddFeature<TPlatformClasses>(shell, meetings);
  form.AddFeature<TServiceMap>(shell);
  form.AddFeature<TSurveys>(shell);
  form.AddFeature<TConsent>(shell);
  form.AddFeature<TAdvice>(shell);
  form.AddFeature<TWorkbook>(shell);
  form.AddFeature<TDiscipline>(shell);
  form.AddFeature<TFinance>(shell);
  form.AddFeature<TEnrolment>(shell);
  form.AddFeature<TRegistration>(shell, session);
  form.AddFeature<TMembership>(shell);
  form.AddFeature<TSupport>(shell);
  form.AddFeature<TProfile>(shell);
}

}  // namespace kelvo
