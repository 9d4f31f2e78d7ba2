/*
 * Survey screens for the school's manager and for other users. Server rows are read into structs
 * and built into list, form or result markup, and RememberItems and managerRows_ keep survey
 * titles so that TitleOf can name a later popup. Tapping a row runs a registered command: the
 * answering form, the results (bars, or charts for the manager) or, for a manager's survey with
 * cases, its case list. A sent form arrives as JSON, each answer is stored by its own request, and
 * a closing report follows only once all of them succeeded. The back action uses CurentSrvId to
 * return to a survey's cases.
 */
#include "admin/Surveys.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "admin/EditPopup.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Chart.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kPanelContent = "panel-popup-page";
constexpr const char* kNoSurveyForManager = "نظرسنجی برای مشاهده موجود نمیباشد.";
constexpr const char* kNoSurveyForOther = "کاربر گرامی نظرسنجی ای برای پاسخ گویی وجود ندارد.";
constexpr const char* kNoQuestions = "سوالی برای این نظر سنجی طراحی نشده است!";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kTextAnswersElsewhere =
    "برای مشاهده پاسخ سوالات متنی از پنل مدیریتی کلوو استفاده نمایید.";
constexpr const char* kReminderTitle = "نظرسنجی جدید";
constexpr const char* kReminderText =
    "کاربر گرامی نظرسنجی جدید ثبت شده است . <br>پاسخ به نظرسنجی ثبت شده الزامی میباشد. ";
// The question kinds held in SrvTlQstkind: one choice, several choices, free text and a numeric
// scale; any other kind gets no answer control and no result body.
constexpr int kSingleChoice = 1, kMultipleChoice = 2, kFreeText = 3, kScale = 4;

// A count from the server as the digits it is made of, "0" for anything else.
std::string CountOf(TMemTable& t, std::string_view column) {
  return std::to_string(t.FindField(column) ? t.AsInteger(column) : 0);
}

// Digits only, at most 18 of them, so any accepted id fits in a long long; "" is refused and "0"
// passes.
bool IsId(const std::string& s) {
  return !s.empty() && s.size() < 19 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// An id kept as its digits, as a number for a handler's argument.
long long Number(const std::string& id) {
  return RowId(id).value_or(0);
}

// Server text for one line: line breaks as blanks.
std::string OneLine(std::string s) {
  // Carriage returns are removed before newlines become blanks, so "a\r\nb" gives "a b" with a
  // single blank.
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// A whole number the server sent, 0 for anything that is not one.
long long WholeNumber(const std::string& text) {
  // The whole text must be the number: "12" gives 12, "-3" gives -3, and "12 " or "" gives 0.
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

std::string OneDecimal(double v) {
  char buf[32];
  // One decimal place, rounded: 33.333 gives "33.3".
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// part / whole * 100, or 0 when there is nothing to divide by.
double Percent(double part, double whole) {
  return whole == 0 ? 0 : part / whole * 100;
}

double OptionSum(const TSurveyResult& r) {
  double sum = 0;
  for (double v : r.Rop) sum += v;
  return sum;
}

double OptionDivisor(const TSurveyResult& r) {
  // A multiple-choice answer may tick several options, so its percents divide by the sum of all
  // ticks and add up to 100; one-choice percents divide by the respondent count. With ticks
  // {3,1,0,0,0}, option 1 shows 75%.
  return r.Kind == kMultipleChoice ? OptionSum(r) : r.TotalCount;
}

double OptionPercent(const TSurveyResult& r, int k) {
  return Percent(r.Rop[k], OptionDivisor(r));
}

// A question's number and text; `extra` follows the text (the scale's value).
Html QuestionHead(int n, const std::string& text, const Html& extra = {}) {
  return Element("p")
      .Class("survey-question-title")
      .Child(Element("span").Class("survey-question-number").Add(std::to_string(n) + "."))
      .Add(" " + OneLine(text) + " ")
      .Child(extra);
}

// count grows by one for each shown option and goes back to the caller for the send descriptor.
// Option ids keep their position k, so with options 1 and 3 filled the ids end in 1 and 3 while
// count is 2.
Html ChoiceList(const TSurveyQuestion& q, int n, int& count) {
  const bool single = q.Kind == kSingleChoice;
  std::vector<Html> rows;
  for (int k = 1; k <= 5; ++k) {
    const std::string& option = q.Options[k - 1];
    if (option.empty()) continue;
    ++count;
    // The value sent for a ticked option is its position k, not its place among the shown options.
    rows.push_back(
        CheckRow({.id = q.QstId + (single ? "RBtn" : "ChkB") + std::to_string(k),
                  .label = OneLine(option),
                  .value = std::to_string(k),
                  .placeholder = (single ? "demo-radio" : "demo-checkbox") + std::to_string(n)},
                 q.Chosen[k - 1], single));
  }
  return FormList(rows);
}

Html TextAnswer(const TSurveyQuestion& q) {
  const std::string id = q.QstId + "TxtIn";
  // The tap opens the page's KeyPad on this text area, named by its "#" selector.
  return FormList({TextArea({.id = id,
                             .label = "پاسخ",
                             .value = q.TextAnswer,
                             .onTap = Action::Page("KeyPad", {"#" + id})})});
}

// The scale: its ends, and the slider the page turns into Framework7's own.
Html ScaleAnswer(const TSurveyQuestion& q) {
  // A range that is not a whole number gives a slider from 0 to 0, and a stored answer that is not
  // all digits starts the slider at 0.
  const std::string range = std::to_string(WholeNumber(q.Range));
  const std::string value = IsId(q.Numeric) ? q.Numeric : "0";
  const std::string slider = q.QstId + "RngSld";
  // The class "range-slider<bank id>" names the slider by its bank question, the same id that
  // SurveyScaleList pairs with the stored value for the page's RangeSlider call. The change
  // handler gets the slider and the value span that Question places in the head.
  return Element("div")
      .Class("survey-scale")
      .Child(Element("span").Class("kv-meta").Add("0"))
      .Child(Element("div")
                 .Class("range-slider range-slider-init survey-scale-slider")
                 .Class("range-slider" + std::to_string(Number(q.BankId)))
                 .Attr("data-label", "true")
                 .Child(Element("input")
                            .Id(slider)
                            .Attr("type", "range")
                            .Attr("step", "1")
                            .Attr("min", "0")
                            .Attr("max", range)
                            .Attr("value", value)
                            .On("change", Action::Page("SurveyTotalQstRngSliderValue",
                                                       {slider, q.QstId + "lable"}))))
      .Child(Element("span").Class("kv-meta").Add(range));
}

Html Question(const TSurveyQuestion& q, int n, int& count) {
  Html answer;
  // A kind outside 1..4 leaves answer empty, so only the head is shown.
  if (q.Kind == kSingleChoice || q.Kind == kMultipleChoice)
    answer = ChoiceList(q, n, count);
  else if (q.Kind == kFreeText)
    answer = TextAnswer(q);
  else if (q.Kind == kScale)
    answer = ScaleAnswer(q);
  // The block carries the bare question id, and each control inside it is that id plus a suffix
  // (RBtn, ChkB, TxtIn, RngSld, lable).
  return Element("div")
      .Class("block survey-question")
      .Id(q.QstId)
      // The question unanswered is marked by the send; a touch clears the mark.
      .On("click", Action::Page("SurveyQuestionSeen", {q.QstId}))
      .Child(QuestionHead(n, q.Text,
                          Element("span").Id(q.QstId + "lable").Class("survey-scale-value")))
      .Child(answer);
}

// A result's bar, named by the question and the option (".progressbar<id><k>").
Html ResultBar(const std::string& name, double percent, const std::string& label) {
  // Progress takes a fraction, so 75 percent is passed as 0.75.
  return Element("div")
      .Class("survey-bar progressbar" + name)
      .Child(Progress(percent / 100, label));
}

// When the divisor is 0 the label reads "0%" and the bar is empty, since Percent gives 0.
Html ChoiceResults(const TSurveyResult& r) {
  std::vector<Html> options;
  for (int k = 1; k <= 5; ++k) {
    const std::string& option = r.Options[k - 1];
    if (option.empty()) continue;
    // Empty options are skipped here and in SurveyResultChartData alike, but k keeps its position,
    // so the bar "progressbar<id>3" stays with the third option.
    const double percent = OptionPercent(r, k - 1);
    options.push_back(
        Element("div")
            .Class("survey-option")
            .Child(Element("div")
                       .Class("survey-option-label")
                       .Add(OneLine(option) + " ")
                       .Child(Element("span")
                                  .Class("survey-percent kv-ltr")
                                  .Add(OptionDivisor(r) == 0 ? "0%" : OneDecimal(percent) + "%")))
            .Child(ResultBar(r.QstId + std::to_string(k), percent, OneLine(option))));
  }
  return Element("div").Class("survey-options").Children(options);
}

Html ChartedResults(const TSurveyResult& r) {
  return Element("div")
      .Class("survey-chart")
      .Child(ChartCanvas(SurveyChartId(r), "نمودار نتیجه سوال: " + OneLine(r.Text)));
}

Html ScaleResult(const TSurveyResult& r) {
  // The bar shows the mean answer as a share of the range: RopRange 40 over TotalCount 10 on a
  // range of 5 is 400 / 5 = 80%, labelled "4.0". A range or count of 0 gives 0.
  const double percent = r.Range == 0 ? 0 : Percent(r.RopRange, r.TotalCount) / r.Range;
  return Element("div")
      .Class("survey-option survey-scale-result")
      .Child(ResultBar(r.QstId, percent, OneLine(r.Text)))
      .Child(Element("span")
                 .Class("survey-percent kv-ltr")
                 .Add(r.TotalCount == 0 ? "0" : OneDecimal(r.RopRange / r.TotalCount)));
}

}  // namespace

// ---- reading ----

std::vector<TManagerSurveyRow> ReadManagerSurveys(TMemTable& t) {
  std::vector<TManagerSurveyRow> rows;
  // A row whose SrvId is refused is skipped; HasCases is true when CaseUserId holds any text.
  for (t.First(); !t.Eof(); t.Next())
    if (const auto id = RowIdIn(t, "SrvId", "SurveyFormShow"))
      rows.push_back({std::to_string(*id), t.AsString("SrvTitle"), t.AsString("AdnRol"),
                      t.AsBoolean("SrvOptional"), !t.AsString("CaseUserId").empty(),
                      t.AsString("SrvStartDate"), t.AsString("SrvEndDate"), CountOf(t, "QstCount"),
                      CountOf(t, "TotalCount"), t.AsString("classNames")});
  t.First();
  return rows;
}

// caseColumn differs by caller: the responder and published lists read SrvAdncCaseUserId, while a
// manager's case list reads UserId.
std::vector<TSurveyItem> ReadSurveyItems(TMemTable& t, const std::string& caseColumn) {
  std::vector<TSurveyItem> items;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = RowIdIn(t, "SrvId", "SurveyList");
    // A survey without cases has no case user: 0.
    const std::string caseText = t.AsString(caseColumn);
    const auto caseUser =
        caseText.empty() ? std::optional<long long>(0) : RowIdIn(t, caseColumn, "SurveyList");
    // Both ids must read, or the row is dropped.
    if (!id || !caseUser) continue;
    // First and last name are joined by two blanks; when both are empty there is no person.
    const std::string first = t.AsString("UserSname"), last = t.AsString("UserLname");
    items.push_back({std::to_string(*id), t.AsString("SrvTitle"),
                     first.empty() && last.empty() ? "" : first + "  " + last,
                     std::to_string(*caseUser), t.AsString("SrvStartDate"),
                     t.AsString("SrvEndDate"), t.AsBoolean("SrvOptional")});
  }
  t.First();
  return items;
}

std::vector<TSurveyQuestion> ReadSurveyQuestions(TMemTable& t) {
  std::vector<TSurveyQuestion> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = RowIdIn(t, "SrvQstId", "SurveyTotalQuestionSelectForResponder");
    const auto bank = RowIdIn(t, "SrvTlQstId", "SurveyTotalQuestionSelectForResponder");
    // A question needs both its own id and its bank id; if either is refused, the question is
    // dropped.
    if (!id || !bank) continue;
    TSurveyQuestion q;
    q.QstId = std::to_string(*id);
    q.BankId = std::to_string(*bank);
    q.Text = t.AsString("SrvTlQstText");
    q.Kind = static_cast<int>(t.AsInteger("SrvTlQstkind"));
    for (int k = 1; k <= 5; ++k) {
      q.Options[k - 1] = t.AsString("SrvTlQstOpt" + std::to_string(k));
      q.Chosen[k - 1] = t.AsBoolean("SrvAnswOption" + std::to_string(k));
    }
    q.Range = t.AsString("SrvTlQstRange");
    q.TextAnswer = t.AsString("SrvAnswTextAnswer");
    const auto& numeric = t.Field("SrvAnswNumeric");
    // Numeric is "" when no answer is stored, so SurveyScaleList falls back to 1 and ScaleAnswer
    // to 0.
    q.Numeric =
        numeric.IsNull() || numeric.AsString().empty() ? "" : std::to_string(numeric.AsInteger());
    rows.push_back(std::move(q));
  }
  t.First();
  return rows;
}

std::vector<TSurveyResult> ReadSurveyResults(TMemTable& t) {
  std::vector<TSurveyResult> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = RowIdIn(t, "SrvQstId", "SurveyResultShow");
    if (!id) continue;
    TSurveyResult r;
    r.QstId = std::to_string(*id);
    r.Text = t.AsString("SrvTlQstText");
    r.Kind = static_cast<int>(t.AsInteger("SrvTlQstkind"));
    for (int k = 1; k <= 5; ++k) {
      r.Options[k - 1] = t.AsString("SrvTlQstOpt" + std::to_string(k));
      r.Rop[k - 1] = t.AsFloat("Rop" + std::to_string(k));
    }
    r.Range = t.AsFloat("SrvTlQstRange");
    // Counts and the range are read as floats, so the percents divide without integer truncation.
    r.TotalCount = t.AsFloat("TotalCount");
    r.RopRange = t.AsFloat("RopRange");
    rows.push_back(std::move(r));
  }
  t.First();
  return rows;
}

// Expects an array of arrays, one per question: the question id, two text values, then five option
// markers at positions 3 to 7.
std::vector<TSurveyAnswer> ParseSurveyAnswers(const std::string& details) {
  // Parsing without exceptions: bad JSON yields a discarded value, which is not an array, so the
  // result is empty.
  const auto json = nlohmann::json::parse(details, nullptr, false);
  if (!json.is_array() || json.empty()) return {};
  std::vector<TSurveyAnswer> answers;
  for (const auto& piece : json) {
    // All or nothing: one malformed piece or question id empties the whole result, so no answer of
    // a broken sending is stored.
    if (!piece.is_array() || piece.empty()) return {};
    auto text = [&piece](std::size_t i) {
      return i < piece.size() && piece[i].is_string() ? piece[i].get<std::string>() : std::string();
    };
    TSurveyAnswer a{text(0), text(1), text(2), {}};
    if (!IsId(a.QstId)) return {};
    // A number that is not all digits is sent as "0".
    if (!IsId(a.Number)) a.Number = "0";
    // Option k is ticked when its marker is the text of k: ["12", "", "", "1", "", "3"] ticks
    // options 1 and 3; missing markers read as "" and stay unticked.
    for (int k = 1; k <= 5; ++k) a.Options[k - 1] = text(2 + k) == std::to_string(k);
    answers.push_back(std::move(a));
  }
  return answers;
}

// ---- builders ----

std::string SurveyAudienceText(const std::string& AdnRol) {
  static const std::map<std::string, std::string> kAudiences = {
      {"1", "معلمان"},
      {"2", "والدین"},
      {"3", "دانش آموزان"},
      {"1,2", "معلمان و والدین"},
      {"1,3", "معلمان و دانش آموزان"},
      {"2,3", "والدین و دانش آموزان"},
      {"1,2,3", "معلمان، والدین و دانش آموزان"},
  };
  // Blanks are dropped, so "1, 2" matches "1,2"; the roles must still come in rising order, and
  // "2,1" names nobody.
  std::string key;
  for (char c : AdnRol)
    if (c != ' ') key += c;
  auto found = kAudiences.find(key);
  // An audience the list does not know is named by nobody rather than by
  // the row before it.
  return found == kAudiences.end() ? "" : found->second;
}

std::string SurveyDateText(const std::string& yyyymmdd) {
  const long long value = WholeNumber(yyyymmdd);
  // Non-numbers and negatives read as 0 and give "0000/00/00". Eight digits split as "14050925" →
  // "1405/09/25"; shorter values are zero-padded, and longer ones put the extra digits into the
  // year.
  std::string digits = std::to_string(value < 0 ? 0 : value);
  if (digits.size() < 8) digits = std::string(8 - digits.size(), '0') + digits;
  return digits.substr(0, digits.size() - 4) + "/" + digits.substr(digits.size() - 4, 2) + "/" +
         digits.substr(digits.size() - 2);
}

Html SurveyCreateForManager(const std::vector<TManagerSurveyRow>& rows) {
  std::vector<ListRow> list;
  // The has-cases flag travels as 1 or 0, and MangerSurveyDetails takes "0" as a survey without
  // cases and shows its results at once.
  for (const auto& r : rows)
    list.push_back({.title = OneLine(r.Title),
                    // The dates among the other facts, in the same quiet type.
                    .text = "تاریخ برگزاری: " + SurveyDateText(r.StartDate) + " الی " +
                            SurveyDateText(r.EndDate) + " <br>تعداد سوال: " + r.QstCount +
                            " <br>تعداد پاسخ دهندگان: " + r.TotalCount + " <br>مخاطبان: " +
                            SurveyAudienceText(r.AdnRol) + " <br>از کلاس: " + OneLine(r.ClassNames),
                    .onTap = InEditPopup(Action::Command("MangerSurveyDetails",
                                                         {Number(r.SrvId), r.HasCases ? 1 : 0})),
                    .trailing = Chip(r.Optional ? "اختیاری" : "اجباری",
                                     r.Optional ? Tone::Neutral : Tone::Warn)});
  return List(list, {.id = "SurveyList", .media = true});
}

Html SurveyCreateForOther(const std::vector<TSurveyItem>& items, bool PublishedFlag,
                          bool managerCases) {
  // Published lists and a manager's cases both open the results on tap and show a results chip;
  // otherwise the tap opens the answering form, and the chip tells optional from required.
  const bool results = PublishedFlag || managerCases;
  std::vector<ListRow> rows;
  for (const auto& item : items) {
    const Html state = results ? Chip("نتیجه نظرسنجی", Tone::Accent)
                               : Chip(item.Optional ? "اختیاری" : "اجباری",
                                      item.Optional ? Tone::Neutral : Tone::Warn);
    // The row id joins survey and case: "Srv12-0" for survey 12 without a case.
    rows.push_back({.id = "Srv" + item.SrvId + "-" + item.CaseUserId,
                    .title = OneLine(item.Title),
                    .subtitle = item.Person.empty() ? "" : "(" + OneLine(item.Person) + ")",
                    .text = "زمان پاسخ گویی: " + SurveyDateText(item.StartDate) + " الی " +
                            SurveyDateText(item.EndDate),
                    .onTap = InEditPopup(
                        Action::Command(results ? "SurveyResultShow" : "SurveyTotalQuestionSelect",
                                        {Number(item.SrvId), Number(item.CaseUserId)})),
                    .trailing = state});
  }
  return ListRows(rows, true);
}

Html SurveyTotalQuestionCreateForResponder(const std::vector<TSurveyQuestion>& questions,
                                           const std::string& caseUserId,
                                           const std::string& SrvId) {
  Html html;
  std::string descriptor;
  int n = 0;
  for (const auto& q : questions) {
    int count = 0;
    html += Question(q, ++n, count);
    // The descriptor lists id/kind/option-count for each question, all joined by "/": a
    // three-option single-choice question 12 and a text question 13 give "12/1/3/13/3/0".
    descriptor += (descriptor.empty() ? "" : "/") + std::to_string(Number(q.QstId)) + "/" +
                  std::to_string(q.Kind) + "/" + std::to_string(count);
  }
  // The send button hands the page the descriptor together with the case and survey ids for
  // SurveyTotalQuestionSabt.
  return html + ButtonRow({ButtonHtml(
                    {.kind = ButtonKind::Primary,
                     .label = "ثبت",
                     .action = Action::Page("SurveyTotalQuestionSabt",
                                            {descriptor, Number(caseUserId), Number(SrvId)}),
                     .id = "SurveySend"})});
}

std::string SurveyScaleList(const std::vector<TSurveyQuestion>& questions) {
  std::string list;
  for (const auto& q : questions) {
    if (q.Kind != kScale) continue;
    // Pairs of bank id and stored value joined by "/": "7/1/9/4" for scale 7 without an answer and
    // scale 9 answered 4.
    list += (list.empty() ? "" : "/") + q.BankId + "/" + (q.Numeric.empty() ? "1" : q.Numeric);
  }
  return list;
}

Html SurveyResultShowCreate(const std::vector<TSurveyResult>& rows, bool manager) {
  Html html;
  int n = 0;
  for (const auto& r : rows) {
    // The number counts every question before a text question is skipped, so a non-manager sees
    // the same numbers as in the form, with gaps.
    ++n;
    // Text answers are read in the school's management panel, never here.
    if (r.Kind == kFreeText && !manager) continue;
    Element block("div");
    block.Class("block survey-question").Id(r.QstId).Child(QuestionHead(n, r.Text));
    // A manager's choice questions get a chart canvas instead of bars; SurveyResultCharted is the
    // same test ShowResults uses before it draws the charts.
    if (manager && SurveyResultCharted(r))
      block.Child(ChartedResults(r));
    else if (r.Kind == kSingleChoice || r.Kind == kMultipleChoice)
      block.Child(ChoiceResults(r));
    else if (r.Kind == kScale)
      block.Child(ScaleResult(r));
    else if (r.Kind == kFreeText)
      block.Child(Paragraph(kTextAnswersElsewhere));
    html += block;
  }
  return html;
}

bool SurveyResultCharted(const TSurveyResult& r) {
  return r.Kind == kSingleChoice || r.Kind == kMultipleChoice;
}

std::string SurveyChartId(const TSurveyResult& r) {
  return "SurveyChart-" + r.QstId;
}

nlohmann::json SurveyResultChartData(const TSurveyResult& r) {
  nlohmann::json labels = nlohmann::json::array(), counts = nlohmann::json::array(),
                 percents = nlohmann::json::array();
  for (int k = 0; k < 5; ++k) {
    if (r.Options[k].empty()) continue;
    labels.push_back(OneLine(r.Options[k]));
    counts.push_back(r.Rop[k]);
    // Percents are rounded to one decimal, so 33.333 becomes 33.3; the three arrays hold one entry
    // for each filled option, in the same order.
    percents.push_back(std::round(OptionPercent(r, k) * 10) / 10);
  }
  return {{"labels", labels}, {"counts", counts}, {"percents", percents}};
}

// The rows of one or more survey lists in one list.
Html SurveyRows(const Html& rows) {
  return Element("div")
      .Class("list media-list kv-list")
      .Id("SurveyItems")
      .Child(Element("ul").Child(rows));
}

// ---- the feature ----

// The answers of one sending: the closing report goes once all of them are
// stored, and never after one was refused.
struct TSurveys::Sending {
  // expected is the count of parsed answers, stored counts the successes, and refused stays set
  // once any request fails.
  std::size_t expected = 0;
  std::size_t stored = 0;
  bool refused = false;
};

// Commands, sections and navigation places are registered once, when the feature is built.
TSurveys::TSurveys(const TFeatureShell& shell) : form_(shell.Form), navigation_(shell.Navigation) {
  RegisterCommands();
  RegisterSections();
  AddPlaces();
}

void TSurveys::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("MangerSurveyDetails", this, &TSurveys::MangerSurveyDetails);
  c.Register("SurveyTotalQuestionSelect", this, &TSurveys::SurveyTotalQuestionSelect);
  c.Register("SurveyTotalQuestionReadAnswer", this, &TSurveys::SurveyTotalQuestionReadAnswer);
  c.Register("SurveyResultShow", this, &TSurveys::SurveyResultShow);
}

void TSurveys::RegisterSections() {
  TSectionCalls& s = form_.Sections;
  s.Set("SurveyDrowForManager", [this](const TSectionArgs&) { SurveyDrowForManager(); });
  s.Set("SurveyDrowForOther", [this](const TSectionArgs&) { SurveyDrowForOther(); });
  // With no argument, the reminder check defaults to showing its dialog.
  s.Set("SurveyCheckOptional", [this](const TSectionArgs& a) {
    SurveyCheckOptional(a.empty() || CommandArgToBool(a[0]));
  });
}

void TSurveys::AddPlaces() {
  navigation_.SetClosesPopup({kPlaceSurveyDetails}, kEditPopup);
  // Going back from questions or results: if the survey's case list lies underneath, it is
  // requested again for CurentSrvId with "1" so that it draws as a case list; otherwise the popup
  // closes.
  navigation_.SetBackAction({kPlaceSurveyQuestions}, [this](const BackStep& step) {
    if (step.newTop == kPlaceSurveyDetails) {
      MangerSurveyDetails(CurentSrvId, "1");
      return;
    }
    form_.Functions.ClosePopUp(kEditPopup);
  });
}

// Cached titles and the current survey are dropped, so the next account does not see them.
void TSurveys::SignOut() {
  managerRows_.clear();
  titles_.clear();
  CurentSrvId = 0;
}

void TSurveys::BackFunc() {
  navigation_.BackFunc();
}

// A parent's lists are requested by the child's student id, and other roles' lists by the current
// class id.
std::string TSurveys::ClassArgument() const {
  return form_.CurentUser == kParent ? form_.CurentStudentId : std::to_string(form_.CurentClassId);
}

// Titles are keyed by survey and case and read "title _ person" when a person is named.
void TSurveys::RememberItems(const std::vector<TSurveyItem>& items) {
  for (const auto& item : items)
    titles_[{item.SrvId, item.CaseUserId}] =
        Text(OneLine(item.Title) + (item.Person.empty() ? "" : " _ " + OneLine(item.Person))).Str();
}

std::string TSurveys::TitleOf(const std::string& SrvId, const std::string& caseUserId) const {
  // The case-keyed titles are tried first, then the manager's rows by survey id alone; the result
  // is "" when neither holds the survey.
  if (auto found = titles_.find({SrvId, caseUserId}); found != titles_.end()) return found->second;
  for (const auto& row : managerRows_)
    if (row.SrvId == SrvId) return Text(OneLine(row.Title)).Str();
  return "";
}

void TSurveys::SurveyDrowForManager() {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"SurveyFormShow", {{"ID", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp})
      .OnEmpty([this, &f] {
        // The cached rows are cleared too, so TitleOf no longer finds surveys the server no longer
        // lists.
        managerRows_.clear();
        f.CardDoesNotExistCreate(kNoSurveyForManager, kPanelContent, "");
      })
      .OnRows([this, &f](TMemTable& t) {
        managerRows_ = ReadManagerSurveys(t);
        f.SimpleJsRun(SurveyCreateForManager(managerRows_).Str(), kPanelContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kPanelContent); })
      .Send();
}

void TSurveys::SurveyDrowForOther() {
  struct Lists {
    bool openLoaded = false, publishedLoaded = false;
    std::vector<TSurveyItem> open, published;
  };
  // Shared by every callback of both requests, which outlive this call.
  auto lists = std::make_shared<Lists>();
  const std::vector<ApiParam> params = {{"SchId", form_.LogInDetails.AsString("UserSchlId")},
                                        {"Rool", std::to_string(form_.CurentUser)},
                                        {"ClassId", ClassArgument()},
                                        {"UserId", std::to_string(form_.UserID)}};
  auto draw = [this, lists] {
    TFunctions& f = form_.Functions;
    // The connection card appears only when both requests failed; a single failed list counts as
    // empty beside the other.
    if (!lists->openLoaded && !lists->publishedLoaded) {
      f.CardConnectproblemCreate(kListLoadFailed, kPanelContent);
      return;
    }
    if (lists->open.empty() && lists->published.empty()) {
      f.CardDoesNotExistCreate(kNoSurveyForOther, kPanelContent, "");
      return;
    }
    // Titles are kept before drawing, so a tapped row's popup can be named.
    RememberItems(lists->open);
    RememberItems(lists->published);
    f.SimpleJsRun(SurveyRows(SurveyCreateForOther(lists->open, false, false) +
                             SurveyCreateForOther(lists->published, true, false))
                      .Str(),
                  kPanelContent);
  };
  // The published list is requested only after the open one has ended, whether empty, with rows or
  // failed, so draw runs once with both results.
  auto published = [this, lists, params, draw] {
    form_.Requester.Request({"SurveyPublishedSelect", params, kKindOp})
        .OnEmpty([lists, draw] {
          lists->publishedLoaded = true;
          draw();
        })
        .OnRows([lists, draw](TMemTable& t) {
          lists->publishedLoaded = true;
          lists->published = ReadSurveyItems(t, "SrvAdncCaseUserId");
          draw();
        })
        .OnFail(draw)
        .Send();
  };
  form_.Requester.Request({"SurveySelectForResponder", params, kKindOp})
      .OnEmpty([lists, published] {
        lists->openLoaded = true;
        published();
      })
      .OnRows([lists, published](TMemTable& t) {
        lists->openLoaded = true;
        lists->open = ReadSurveyItems(t, "SrvAdncCaseUserId");
        published();
      })
      .OnFail(published)
      .Send();
}

void TSurveys::MangerSurveyDetails(int SrvId, const std::string& SrvAdncCaseUserId) {
  // Kept for the back action, which redraws this survey's case list.
  CurentSrvId = SrvId;
  const std::string id = std::to_string(SrvId);
  TFunctions& f = form_.Functions;
  const std::string title = TitleOf(id, "");
  if (!title.empty()) f.SimpleJsRun(title, kEditPopupTitle);
  // "0" marks a survey without cases: its results come straight into the popup, with no case list
  // step.
  if (SrvAdncCaseUserId == "0") {
    ShowResults(id, "0", title);
    return;
  }
  navigation_.PushUnlessOnTop(kPlaceSurveyDetails);
  form_.Requester.Request({"SurveyResultCaseUserId", {{"SrvId", id}}, kKindOp})
      .WithoutPreloader()
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoQuestions, kEditPopupContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        // Cases are read with UserId as the case column, and their titles are kept for the results
        // popup.
        const auto cases = ReadSurveyItems(t, "UserId");
        RememberItems(cases);
        f.SimpleJsRun(SurveyRows(SurveyCreateForOther(cases, true, true)).Str(), kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TSurveys::SurveyTotalQuestionSelect(int SrvId, const std::string& SrvAdncCaseUserId) {
  const std::string id = std::to_string(SrvId);
  // A case id that is not all digits is sent as "0".
  const std::string caseId = IsId(SrvAdncCaseUserId) ? SrvAdncCaseUserId : "0";
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(TitleOf(id, caseId), kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  navigation_.PushUnlessOnTop(kPlaceSurveyQuestions);
  form_.Requester
      .Request({"SurveyTotalQuestionSelectForResponder",
                {{"SrvId", id}, {"CaseUserId", caseId}, {"UserId", std::to_string(form_.UserID)}},
                kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoQuestions, kEditPopupContent, ""); })
      .OnRows([&f, id, caseId](TMemTable& t) {
        const auto questions = ReadSurveyQuestions(t);
        f.SimpleJsRun(SurveyTotalQuestionCreateForResponder(questions, caseId, id).Str(),
                      kEditPopupContent);
        // The slider call follows the markup, so every slider it sets is already on the page; with
        // no scale question it gets an empty list.
        f.CallPage(PageCallText("RangeSlider", {Quoted(SurveyScaleList(questions))}));
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TSurveys::SurveyTotalQuestionReadAnswer(const std::string& details,
                                             const std::string& SrvAdncCaseUserId,
                                             const std::string& SrvId) {
  const auto answers = ParseSurveyAnswers(details);
  // Answers, case id and survey id are all checked before any request, so nothing is stored for a
  // bad sending.
  if (answers.empty() || !IsId(SrvAdncCaseUserId) || !IsId(SrvId)) {
    LogError("SurveyTotalQuestionReadAnswer", "not a survey's answers");
    form_.Functions.Toast(std::string(kTryAgainDialog));
    return;
  }
  // One Sending is shared by the callbacks of every answer.
  auto sending = std::make_shared<Sending>();
  sending->expected = answers.size();
  for (const auto& answer : answers) SurveyAnswerSabt(answer, SrvAdncCaseUserId, sending);
}

void TSurveys::SurveyAnswerSabt(const TSurveyAnswer& a, const std::string& caseUserId,
                                const std::shared_ptr<Sending>& sending) {
  // Option flags are sent as the text "True" or "False".
  auto flag = [&a](int k) { return a.Options[k - 1] ? "True" : "False"; };
  const std::string qstId = a.QstId;
  form_.Requester
      .Request({"SurveyAnswerInsert",
                {{"SrvAnswUserId", std::to_string(form_.UserID)},
                 {"SrvAnswSrvQstId", a.QstId},
                 {"SrvAnswCaseUserId", caseUserId},
                 {"SrvAnswTextAnswer", a.Text},
                 {"SrvAnswNumeric", a.Number},
                 {"SrvAnswOption1", flag(1)},
                 {"SrvAnswOption2", flag(2)},
                 {"SrvAnswOption3", flag(3)},
                 {"SrvAnswOption4", flag(4)},
                 {"SrvAnswOption5", flag(5)}},
                kKindEx})
      .OnOk([this, sending, qstId, caseUserId] {
        // With three answers, the report goes when the third success arrives, in whatever order,
        // and carries that answer's question id; once one answer failed, no later success sends
        // it.
        if (sending->refused || ++sending->stored != sending->expected) return;
        SurveyEndReportInsert(qstId, caseUserId);
      })
      // One refused answer leaves the form open for another try, quietly:
      // the closing report is not sent for this sending.
      .OnFail([sending] { sending->refused = true; })
      .Send();
}

void TSurveys::SurveyEndReportInsert(const std::string& SrvAnswSrvQstId,
                                     const std::string& caseUserId) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"SurveyEndReportInsert",
                {{"UserId", std::to_string(form_.UserID)},
                 {"SrvQstId", SrvAnswSrvQstId},
                 {"CaseUserId", caseUserId},
                 {"Userclass", form_.CurentStudentId}},
                kKindEx})
      .OnOk([this, &f] {
        // After the report the lists are drawn again so the answered survey's new state shows,
        // then the view steps back.
        SurveyDrowForOther();
        f.Toast(std::string(kSavedToast));
        BackFunc();
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

void TSurveys::SurveyResultShow(int SrvId, const std::string& SrvAdncCaseUserId) {
  const std::string id = std::to_string(SrvId);
  const std::string caseId = IsId(SrvAdncCaseUserId) ? SrvAdncCaseUserId : "0";
  ShowResults(id, caseId, TitleOf(id, caseId));
}

void TSurveys::ShowResults(const std::string& SrvId, const std::string& caseUserId,
                           const std::string& title) {
  TFunctions& f = form_.Functions;
  if (!title.empty()) f.SimpleJsRun(title, kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  navigation_.PushUnlessOnTop(kPlaceSurveyQuestions);
  // Only the manager gets charts and the notice about text answers; other roles get bars and no
  // text questions.
  const bool manager = form_.CurentUser == kManager;
  form_.Requester
      .Request({"SurveyResultShow", {{"SrvId", SrvId}, {"CaseUserId", caseUserId}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoQuestions, kEditPopupContent, ""); })
      .OnRows([&f, manager](TMemTable& t) {
        const auto rows = ReadSurveyResults(t);
        f.SimpleJsRun(SurveyResultShowCreate(rows, manager).Str(), kEditPopupContent);
        // Charts are drawn only after the markup, into the canvases it created.
        if (!manager) return;
        for (const auto& r : rows)
          if (SurveyResultCharted(r))
            f.CallPage(ChartCall("SurveyResultChart", SurveyChartId(r), SurveyResultChartData(r)));
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TSurveys::SurveyCheckOptional(bool DialogShowFlag) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"SurveyCheckOptional",
                {{"SchId", form_.LogInDetails.AsString("UserSchlId")},
                 {"Rool", std::to_string(form_.CurentUser)},
                 {"ClassId", ClassArgument()},
                 {"UserId", std::to_string(form_.UserID)}},
                kKindOp})
      .WithoutPreloader()
      .OnRows([this, &f, DialogShowFlag](TMemTable& t) {
        // Without the flag nothing is shown, neither the reminder nor the cheque notice.
        if (!DialogShowFlag) return;
        // When SrvIdCount is 0 or less, the cheque notice comes instead of the survey reminder.
        if (t.AsInteger("SrvIdCount") <= 0) return ChequeNoticeUnlessSurvey(DialogShowFlag);
        f.KelvoCustomDialog(kReminderTitle, kReminderText, "متوجه شدم", " ",
                            CommandAddress("DilogKeyPeress", {kPlaceSurveys, 0}),
                            CommandAddress("DilogCancelKeyPeress", {kPlaceSurveys, 0}), false);
      })
      .OnEmpty([this, DialogShowFlag] { ChequeNoticeUnlessSurvey(DialogShowFlag); })
      // A check that could not be read shows nothing of its own.
      .OnFail([this, DialogShowFlag] { ChequeNoticeUnlessSurvey(DialogShowFlag); })
      .Send();
}

// The due-cheque notice comes on entering the school part whenever the survey
// reminder does not: one notice at a time, and no entry without either.
void TSurveys::ChequeNoticeUnlessSurvey(bool DialogShowFlag) {
  // CheckDeadline is run by its section name, so the finance feature decides for itself whether a
  // notice is due.
  if (DialogShowFlag) form_.Sections.Run("CheckDeadline");
}

}  // namespace kelvo
