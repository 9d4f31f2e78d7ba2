#pragma once
// Surveys: the school's questionnaires. Teachers, parents and students answer
// the open ones and read the published results; a manager reads every
// survey's results, per person where a survey is about persons (its cases).
// A mandatory survey the user has not answered yet is announced when the
// school part opens and again whenever the survey list is left.
//
// Commands in the lists carry only the survey id and the case's user id; the
// title shown over the questions or results is taken from the rows the list
// was drawn from, so no title ever travels through a command address.

#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;

// One survey of the manager's list ("SurveyFormShow").
struct TManagerSurveyRow {
  std::string SrvId;
  std::string Title;
  std::string AdnRol;
  bool Optional = false;
  bool HasCases = false;
  std::string StartDate;  // yyyymmdd, Shamsi
  std::string EndDate;
  std::string QstCount;
  std::string TotalCount;
  std::string ClassNames;
};

// One survey (or one case of it) to answer or to read the results of.
struct TSurveyItem {
  std::string SrvId;
  std::string Title;
  std::string Person;      // "first  last" of the case's person, empty without cases
  std::string CaseUserId;  // "0" without cases
  std::string StartDate;
  std::string EndDate;
  bool Optional = false;
};

// One question of the answer form, with the user's stored answer.
struct TSurveyQuestion {
  std::string QstId;   // the question in this survey
  std::string BankId;  // the question's bank id (names its scale)
  std::string Text;
  int Kind = 0;  // 1 single choice, 2 multiple choice, 3 free text, 4 scale
  std::array<std::string, 5> Options;
  std::string Range;
  std::array<bool, 5> Chosen{};
  std::string TextAnswer;
  std::string Numeric;  // empty when none is stored
};

// One question of the results.
struct TSurveyResult {
  std::string QstId;
  std::string Text;
  int Kind = 0;
  std::array<std::string, 5> Options;
  double Range = 0;
  double TotalCount = 0;
  std::array<double, 5> Rop{};
  double RopRange = 0;
};

// One answer as the page sends it: the question, the text, the number and
// whether each of the five options is chosen.
struct TSurveyAnswer {
  std::string QstId;
  std::string Text;
  std::string Number;
  std::array<bool, 5> Options{};
};

// ---- reading ----
std::vector<TManagerSurveyRow> ReadManagerSurveys(TMemTable& table);
// caseColumn: "UserId" for the manager's case list, "SrvAdncCaseUserId" otherwise.
std::vector<TSurveyItem> ReadSurveyItems(TMemTable& table, const std::string& caseColumn);
std::vector<TSurveyQuestion> ReadSurveyQuestions(TMemTable& table);
std::vector<TSurveyResult> ReadSurveyResults(TMemTable& table);
// The answers of one form, sent by the page as a JSON array of pieces, each
// [question, text, number, o1, o2, o3, o4, o5] where option k is chosen when
// its field is the text k. Text travels as a JSON string, so no character the
// user types can be taken for a separator. Empty when details is not such an
// array or a piece names no question.
std::vector<TSurveyAnswer> ParseSurveyAnswers(const std::string& details);

// ---- builders (pure) ----
std::string SurveyAudienceText(const std::string& AdnRol);
// yyyymmdd shown as yyyy/mm/dd, 0 for what is not a number.
std::string SurveyDateText(const std::string& yyyymmdd);
Html SurveyCreateForManager(const std::vector<TManagerSurveyRow>& rows);
// The rows of a list; managerCases: the manager's case list, which opens
// each case's results.
Html SurveyCreateForOther(const std::vector<TSurveyItem>& items, bool PublishedFlag,
                          bool managerCases);
// Rows of SurveyCreateForOther in one list.
Html SurveyRows(const Html& rows);
Html SurveyTotalQuestionCreateForResponder(const std::vector<TSurveyQuestion>& questions,
                                           const std::string& caseUserId, const std::string& SrvId);
// "bank id/value/..." for the page's scales: a stored number or 1.
std::string SurveyScaleList(const std::vector<TSurveyQuestion>& questions);
// Each option's share as a bar (".progressbar<id><k>", the scale's
// ".progressbar<id>") that fills from the right; a zero divisor gives 0. The
// manager reads a choice question's results as a chart instead
// (SurveyChartId, drawn from SurveyResultChartData).
Html SurveyResultShowCreate(const std::vector<TSurveyResult>& rows, bool manager);
// Whether the manager's results draw this question as a chart.
bool SurveyResultCharted(const TSurveyResult& r);
std::string SurveyChartId(const TSurveyResult& r);
// A choice question's options that have a text, each with its count and its
// share in percent (one decimal; 0 when nobody answered).
nlohmann::json SurveyResultChartData(const TSurveyResult& r);

class TSurveys : public TFeature {
 public:
  explicit TSurveys(const TFeatureShell& shell);

  // Page handlers.
  void MangerSurveyDetails(int SrvId, const std::string& SrvAdncCaseUserId);
  void SurveyTotalQuestionSelect(int SrvId, const std::string& SrvAdncCaseUserId);
  void SurveyTotalQuestionReadAnswer(const std::string& details,
                                     const std::string& SrvAdncCaseUserId,
                                     const std::string& SrvId);
  void SurveyResultShow(int SrvId, const std::string& SrvAdncCaseUserId);

  // Sections.
  void SurveyDrowForManager();
  void SurveyDrowForOther();
  void SurveyCheckOptional(bool DialogShowFlag);

  void SignOut() override;

  int CurentSrvId = 0;

 private:
  void ChequeNoticeUnlessSurvey(bool DialogShowFlag);
  struct Sending;
  void RegisterCommands();
  void RegisterSections();
  void AddPlaces();
  void SurveyAnswerSabt(const TSurveyAnswer& answer, const std::string& caseUserId,
                        const std::shared_ptr<Sending>& sending);
  void SurveyEndReportInsert(const std::string& SrvAnswSrvQstId, const std::string& caseUserId);
  void ShowResults(const std::string& SrvId, const std::string& caseUserId,
                   const std::string& title);
  // The title of the survey (and case) shown in the lists, as markup.
  std::string TitleOf(const std::string& SrvId, const std::string& caseUserId) const;
  void RememberItems(const std::vector<TSurveyItem>& items);
  std::string ClassArgument() const;
  void BackFunc();

  TMainForm& form_;
  TNavigation& navigation_;
  std::vector<TManagerSurveyRow> managerRows_;
  // Titles of the items drawn, by survey id and case user id.
  std::map<std::pair<std::string, std::string>, std::string> titles_;
};

}  // namespace kelvo
