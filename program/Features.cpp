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
#include "app/Navigation.h"
#include "app/Session.h"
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
  // One line per feature, e.g. form.AddFeature<TSession>(form);
  // Navigation first: other features add their places to its tables.
  auto& navigation = form.AddFeature<TNavigation>(form);
  form.AddFeature<TSession>(form, navigation);
  form.AddFeature<TLocalTime>(form);
  form.AddFeature<TClipboard>(form);
  form.AddFeature<TFileTransfer>(form);
  AddHomeScreens(form, navigation);
  AddAccountPanels(form);
  form.AddFeature<THomework>(form);
  form.AddFeature<TAnnouncements>(form, navigation);
  form.AddFeature<TGrades>(form);
  form.AddFeature<TAttendance>(form);
  form.AddFeature<TTimetable>(form);
  form.AddFeature<TChat>(form);
  form.AddFeature<TMessagePolling>(form);
  form.AddFeature<TExamAuthoring>(form);
  form.AddFeature<TExamPage>(form);
  form.AddFeature<TExamTaking>(form);
  form.AddFeature<TExamResults>(form);
  form.AddFeature<TOnlineClasses>(form, navigation);
  form.AddFeature<TPlatformClasses>(form, navigation);
  form.AddFeature<TServiceMap>(form, navigation);
  form.AddFeature<TSurveys>(form);
  form.AddFeature<TConsent>(form);
  form.AddFeature<TAdvice>(form);
  form.AddFeature<TWorkbook>(form);
  form.AddFeature<TDiscipline>(form);
  form.AddFeature<TFinance>(form);
  form.AddFeature<TEnrolment>(form, navigation);
  form.AddFeature<TRegistration>(form);
  form.AddFeature<TMembership>(form);
  form.AddFeature<TSupport>(form);
  form.AddFeature<TProfile>(form);
}

}  // namespace kelvo
