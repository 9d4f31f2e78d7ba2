#pragma once
// Every navigation place: the code a screen pushes when it opens a popup,
// panel, sheet or list, and which the back step pops again. The numbers are
// shared with the page (StackPush, FirstPageStackPush) and with every screen
// that looks at the top of the stack, so they are named here once. The
// feature that pushes a place registers its back action (TNavigation).

namespace kelvo {

// The shell.
inline constexpr int kPlaceFirstPage = 0;
// The main page; the work-mode page, where sign-out is, is drawn on it.
inline constexpr int kPlaceMainPage = 1;
// The school part of the main page: the frame with the bottom tabs.
inline constexpr int kPlaceSchool = 2;
// The chat and help tabs of the school part; leaving one leaves the school part.
inline constexpr int kPlaceChatTab = 3;
inline constexpr int kPlaceHelpTab = 4;
inline constexpr int kPlaceRightPanel = 5;
// The on-screen keypad is open.
inline constexpr int kPlaceKeypad = 1000;

// The home tiles' popups.
inline constexpr int kPlaceTimetable = 11;
inline constexpr int kPlaceAttendance = 12;
inline constexpr int kPlaceBusMap = 13;
inline constexpr int kPlaceGrades = 14;
inline constexpr int kPlaceHomework = 15;
inline constexpr int kPlaceExams = 16;
inline constexpr int kPlaceWorkbook = 17;
inline constexpr int kPlaceConsentLetters = 18;
inline constexpr int kPlaceDiscipline = 19;
inline constexpr int kPlaceAnnouncements = 20;
inline constexpr int kPlaceFinance = 23;
inline constexpr int kPlaceSurveys = 53;
inline constexpr int kPlacePreRegistered = 601;
inline constexpr int kPlaceOnlineClasses = 700;

// Popups no screen pushes yet; their back step only closes the popup.
inline constexpr int kPlaceOtherPanelPopup = 21;
inline constexpr int kPlaceOtherFirstTabPopup = 22;
inline constexpr int kPlaceOtherEditPopup = 802;

// Chat.
inline constexpr int kPlaceContacts = 31;
inline constexpr int kPlaceConversation = 32;

// The help tab's panels.
inline constexpr int kPlaceAskQuestion = 41;
inline constexpr int kPlaceCommonQuestions = 42;
inline constexpr int kPlaceSuggestions = 43;
inline constexpr int kPlaceSupportContact = 44;

// The profile tab's edit form, in the shared "panel-popup".
inline constexpr int kPlaceProfileEdit = kPlaceOtherPanelPopup;

// The side panel's popups.
inline constexpr int kPlaceChangePassword = 51;
inline constexpr int kPlaceTagPanel = 52;
// Joining a school and approving its registered users share the tag panel's code.
inline constexpr int kPlaceSchoolMembership = kPlaceTagPanel;

// The bus map's date pickers.
inline constexpr int kPlaceBusRoute = 131;
inline constexpr int kPlaceBusLeave = 132;

// The day's entry records, opened from the attendance grid.
inline constexpr int kPlaceEntryRecords = 121;

inline constexpr int kPlaceGradeArchive = 141;

// Homework forms and answers.
inline constexpr int kPlaceHomeworkEdit = 151;
inline constexpr int kPlaceHomeworkNew = 152;
inline constexpr int kPlaceHomeworkAnswer = 153;

// Exams.
inline constexpr int kPlaceExamForm = 161;
inline constexpr int kPlaceExamPage = 162;
inline constexpr int kPlaceExamQuestions = 163;
inline constexpr int kPlaceExamResults = 164;
inline constexpr int kPlaceExamAnswerSheet = 165;
inline constexpr int kPlaceExamQuestionEditor = 166;

inline constexpr int kPlaceWorkbookDetails = 171;

// Consent letters.
inline constexpr int kPlaceConsentLetterNew = 181;
inline constexpr int kPlaceConsentLetterEdit = 182;
inline constexpr int kPlaceConsentAgreements = 183;

inline constexpr int kPlaceDisciplineArchive = 191;

// Announcements.
inline constexpr int kPlaceAnnouncementNew = 201;
inline constexpr int kPlaceAnnouncementEdit = 202;

inline constexpr int kPlaceAdviceTickets = 221;
inline constexpr int kPlacePaymentHistory = 231;

// Surveys.
inline constexpr int kPlaceSurveyDetails = 531;
inline constexpr int kPlaceSurveyQuestions = 532;

// Enrolment.
inline constexpr int kPlaceNotRegistered = 602;
inline constexpr int kPlaceEnrolmentWizard = 603;

// Online classes.
inline constexpr int kPlaceOnlineClassEdit = 701;
inline constexpr int kPlaceOnlineClassCancelSheet = 702;
inline constexpr int kPlaceOnlineClassCancelledDates = 703;
inline constexpr int kPlaceServiceClassSheet = 750;
inline constexpr int kPlaceVideoSessions = 760;

// Registration, recovery and the webinar form.
inline constexpr int kPlaceRegistry = 800;
inline constexpr int kPlaceWebinar = 803;

// Confirm dialogs of the client's own (the system's indexes are place codes
// and stay below 10000).
// Opening a downloaded file that may run as a program.
inline constexpr int kConfirmOpenProgram = 10001;

}  // namespace kelvo
