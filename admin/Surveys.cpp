#include "admin/Surveys.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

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
constexpr int kSingleChoice = 1, kMultipleChoice = 2, kFreeText = 3, kScale = 4;

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

// An id from the server as the digits it is made of, "0" for anything else,
// so that it can stand in markup and in a page call as it is.
std::string IdOf(TMemTable& t, std::string_view column) {
  return std::to_string(t.FindField(column) ? t.AsInteger(column) : 0);
}

bool IsId(const std::string& s) {
  return !s.empty() && s.size() < 19 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Server text for one line of markup: escaped, line breaks as blanks.
std::string LineText(const std::string& s) {
  std::string out = EscapeUserText(s);
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// Shortest text that reads back as v, with "." whatever the locale.
std::string NumberText(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// A whole number the server sent, 0 for anything that is not one.
long long WholeNumber(const std::string& text) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

std::string OneDecimal(double v) {
  char buf[32];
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
  return r.Kind == kMultipleChoice ? OptionSum(r) : r.TotalCount;
}

double OptionPercent(const TSurveyResult& r, int k) {
  return Percent(r.Rop[k], OptionDivisor(r));
}

std::string BlockHead(const std::string& QstId, int n, const std::string& text,
                      const std::string& extra) {
  return "<div class='block' style='border-bottom: 1px solid rgba(0, 0, 0, 0.1);' id='" + QstId +
         "' " + extra +
         "><p style='font-weight: bold;font-size: 15px;'>"
         "<lable class='block-header' style='font-weight: bold;font-size: 15px;'>" +
         std::to_string(n) + " )</lable> &nbsp;" + LineText(text);
}

std::string ChoiceList(const TSurveyQuestion& q, int n, int& count) {
  const bool single = q.Kind == kSingleChoice;
  std::string html = "<div class='list no-hairlines' style='margin-top:-5px'><ul>";
  for (int k = 1; k <= 5; ++k) {
    const std::string& option = q.Options[k - 1];
    if (option.empty()) continue;
    ++count;
    const std::string id = q.QstId + (single ? "RBtn" : "ChkB") + std::to_string(k);
    html += std::string("<li><label class='") + (single ? "item-radio" : "item-checkbox") +
            " item-content'><input type='" + (single ? "radio" : "checkbox") + "' name='" +
            (single ? "demo-radio" : "demo-checkbox") + std::to_string(n) + "' id='" + id +
            "' value='" + std::to_string(k) + "' " +
            (q.Chosen[k - 1] ? (single ? "checked " : "checked='checked' ") : "") +
            "/><i class='icon " + (single ? "icon-radio" : "icon-checkbox") +
            "'></i><div class='item-inner'><div class='item-text'>" + LineText(option) +
            "</div></div></label></li>";
  }
  return html + "</ul></div>";
}

std::string TextAnswer(const TSurveyQuestion& q) {
  const std::string id = q.QstId + "TxtIn";
  return "<div class='list no-hairlines-md ' style='margin-top:-5px'><ul><li class='item-content "
         "item-input item-input-with-info'><div class='item-inner'><div "
         "class='item-input-wrap'><textarea class='resizable' id='" +
         id + "' onclick='KeyPad(\"#" + id + "\")' >" + EscapeUserText(q.TextAnswer) +
         "</textarea><span class='input-clear-button'></span></div></div></li></ul></div>";
}

std::string ScaleAnswer(const TSurveyQuestion& q) {
  const std::string range = std::to_string(WholeNumber(q.Range));
  const std::string value = IsId(q.Numeric) ? q.Numeric : "0";
  return "<div class='list simple-list no-hairlines' style='margin-top:-5px'><ul><li>"
         "<div class='item-cell width-auto flex-shrink-0'>0</div><div class='item-cell '>"
         "<div class='range-slider range-slider" +
         q.BankId + " range-slider-init' data-label='true'><input id='" + q.QstId +
         "RngSld' type='range' step='1' min='0' max='" + range +
         "' onchange='SurveyTotalQstRngSliderValue(\"" + q.QstId + "RngSld\",\"" + q.QstId +
         "lable\")' value='" + value +
         "'></div></div><div class='item-cell width-auto flex-shrink-0'>" + range +
         "</div></li></ul></div>";
}

}  // namespace

// ---- reading ----

std::vector<TManagerSurveyRow> ReadManagerSurveys(TMemTable& t) {
  std::vector<TManagerSurveyRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({IdOf(t, "SrvId"), Field(t, "SrvTitle"), Field(t, "AdnRol"),
                    t.AsBoolean("SrvOptional"), !Field(t, "CaseUserId").empty(),
                    Field(t, "SrvStartDate"), Field(t, "SrvEndDate"), IdOf(t, "QstCount"),
                    IdOf(t, "TotalCount"), Field(t, "classNames")});
  t.First();
  return rows;
}

std::vector<TSurveyItem> ReadSurveyItems(TMemTable& t, const std::string& caseColumn) {
  std::vector<TSurveyItem> items;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string first = Field(t, "UserSname"), last = Field(t, "UserLname");
    items.push_back({IdOf(t, "SrvId"), Field(t, "SrvTitle"),
                     first.empty() && last.empty() ? "" : first + "  " + last, IdOf(t, caseColumn),
                     Field(t, "SrvStartDate"), Field(t, "SrvEndDate"), t.AsBoolean("SrvOptional")});
  }
  t.First();
  return items;
}

std::vector<TSurveyQuestion> ReadSurveyQuestions(TMemTable& t) {
  std::vector<TSurveyQuestion> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    TSurveyQuestion q;
    q.QstId = IdOf(t, "SrvQstId");
    q.BankId = IdOf(t, "SrvTlQstId");
    q.Text = Field(t, "SrvTlQstText");
    q.Kind = static_cast<int>(t.AsInteger("SrvTlQstkind"));
    for (int k = 1; k <= 5; ++k) {
      q.Options[k - 1] = Field(t, "SrvTlQstOpt" + std::to_string(k));
      q.Chosen[k - 1] = t.AsBoolean("SrvAnswOption" + std::to_string(k));
    }
    q.Range = Field(t, "SrvTlQstRange");
    q.TextAnswer = Field(t, "SrvAnswTextAnswer");
    const auto& numeric = t.Field("SrvAnswNumeric");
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
    TSurveyResult r;
    r.QstId = IdOf(t, "SrvQstId");
    r.Text = Field(t, "SrvTlQstText");
    r.Kind = static_cast<int>(t.AsInteger("SrvTlQstkind"));
    for (int k = 1; k <= 5; ++k) {
      r.Options[k - 1] = Field(t, "SrvTlQstOpt" + std::to_string(k));
      r.Rop[k - 1] = t.AsFloat("Rop" + std::to_string(k));
    }
    r.Range = t.AsFloat("SrvTlQstRange");
    r.TotalCount = t.AsFloat("TotalCount");
    r.RopRange = t.AsFloat("RopRange");
    rows.push_back(std::move(r));
  }
  t.First();
  return rows;
}

std::vector<TSurveyAnswer> ParseSurveyAnswers(const std::string& details) {
  const auto json = nlohmann::json::parse(details, nullptr, false);
  if (!json.is_array() || json.empty()) return {};
  std::vector<TSurveyAnswer> answers;
  for (const auto& piece : json) {
    if (!piece.is_array() || piece.empty()) return {};
    auto text = [&piece](std::size_t i) {
      return i < piece.size() && piece[i].is_string() ? piece[i].get<std::string>() : std::string();
    };
    TSurveyAnswer a{text(0), text(1), text(2), {}};
    if (!IsId(a.QstId)) return {};
    if (!IsId(a.Number)) a.Number = "0";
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
  std::string digits = std::to_string(value < 0 ? 0 : value);
  if (digits.size() < 8) digits = std::string(8 - digits.size(), '0') + digits;
  return digits.substr(0, digits.size() - 4) + "/" + digits.substr(digits.size() - 4, 2) + "/" +
         digits.substr(digits.size() - 2);
}

std::string SurveyCreateForManager(const std::vector<TManagerSurveyRow>& rows) {
  std::string html = "<div class='list media-list' style='margin-top: 0;'><ul>";
  for (const auto& r : rows) {
    html += "<li><a class='item-link item-content popup-open' data-popup='.edit-popup' " +
            OnClickCommand("MangerSurveyDetails", {r.SrvId, r.HasCases ? 1 : 0}) +
            "><div class='item-inner'><div class='item-text text-color-black' "
            "style='font-size: 18px;font-weight:bold;'>" +
            LineText(r.Title) +
            "</div><div class='item-title-row' style='margin-top: 14px;'><div "
            "class='item-subtitle text-color-darkgray' style='font-size: 13px;'>تاریخ برگزاری: "
            "<label style='color:#5955d1;font-weight:bold;'>" +
            SurveyDateText(r.StartDate) + " الی " + SurveyDateText(r.EndDate) +
            "</label> <br>تعداد سوال: <label class='text-color-pink' style='font-weight:bold;'>" +
            r.QstCount +
            "</label> <br>تعداد پاسخ دهندگان: <label style='color:#BA55D3;font-weight:bold;'>" +
            r.TotalCount +
            "</label><br>شرکت در نظرسنجی: <label style='color:#e881ce;font-weight:bold;'>" +
            (r.Optional ? "اختیاری" : "اجباری") +
            "</label><br>مخاطبان: <label style='color:#61c0d8;font-weight:bold;'> " +
            SurveyAudienceText(r.AdnRol) +
            "</label> <br>از کلاس: <label class='text-color-green' style='font-weight:bold;'>" +
            LineText(r.ClassNames) +
            "</label> </div><div class='item-after text-color-red'></div></div></div></a></li>";
  }
  return html + "</ul></div>";
}

std::string SurveyCreateForOther(const std::vector<TSurveyItem>& items, bool PublishedFlag,
                                 bool managerCases) {
  std::string html;
  for (const auto& item : items) {
    const bool results = PublishedFlag || managerCases;
    html += "<li id='Srv" + item.SrvId + "-" + item.CaseUserId + "' " +
            (PublishedFlag && !managerCases ? "style='background-color: #ecf9f2;' " : "") +
            "><a class='item-link item-content popup-open' data-popup='.edit-popup' " +
            OnClickCommand(results ? "SurveyResultShow" : "SurveyTotalQuestionSelect",
                           {item.SrvId, item.CaseUserId}) +
            "><div class='item-inner'><div class='item-text text-color-black' style='font-size: "
            "17px;'>" +
            LineText(item.Title);
    if (!item.Person.empty())
      html += "<label class='text-color-green' style='font-size: 15px;'>(" + LineText(item.Person) +
              ")</label>";
    html +=
        "</div><div class='item-title' style='font-size: 13px;color: #6d6d72;'>زمان پاسخ گویی: " +
        SurveyDateText(item.StartDate) + " الی " + SurveyDateText(item.EndDate) +
        "</div><div class='item-title-row' style='margin-top: 8px;'>";
    if (results)
      html += "<div class='item-after text-color-blue' style='font-size: 15px;'>نتیجه نظرسنجی";
    else
      html += std::string("<div class='item-subtitle text-color-blue' style='font-size: 15px;'>") +
              (item.Optional ? "اختیاری" : "اجباری");
    html += "</div></div></div></a></li>";
  }
  return html;
}

std::string SurveyTotalQuestionCreateForResponder(const std::vector<TSurveyQuestion>& questions,
                                                  const std::string& caseUserId,
                                                  const std::string& SrvId) {
  std::string html;
  std::vector<std::string> descriptor;
  int n = 0;
  for (const auto& q : questions) {
    ++n;
    html += BlockHead(q.QstId, n, q.Text,
                      "onclick='SetBackgroundColor(\"" + q.QstId + "\",\"#fff\")'") +
            "&nbsp; <lable id='" + q.QstId +
            "lable' class='text-color-green' style='font-size: 15px;text-decoration: "
            "underline;font-weight: bold;'></lable></p>";
    int count = 0;
    if (q.Kind == kSingleChoice || q.Kind == kMultipleChoice)
      html += ChoiceList(q, n, count);
    else if (q.Kind == kFreeText)
      html += TextAnswer(q);
    else if (q.Kind == kScale)
      html += ScaleAnswer(q);
    html += "</div>";
    descriptor.push_back(q.QstId + "/" + std::to_string(q.Kind) + "/" + std::to_string(count));
  }
  std::string joined;
  for (const auto& d : descriptor) joined += (joined.empty() ? "" : "/") + d;
  return html +
         "<div class='block'><div class='row'><div class='col-33'></div><button class='col-33 "
         "button button-fill no-ripple' style='background-color:#70db70' "
         "onclick='SurveyTotalQuestionSabt(\"" +
         joined + "\"," + caseUserId + "," + SrvId +
         ")'>ثبت</button><div class='col-33'></div></div></div>";
}

std::string SurveyScaleList(const std::vector<TSurveyQuestion>& questions) {
  std::string list;
  for (const auto& q : questions) {
    if (q.Kind != kScale) continue;
    list += (list.empty() ? "" : "/") + q.BankId + "/" + (q.Numeric.empty() ? "1" : q.Numeric);
  }
  return list;
}

std::string SurveyResultShowCreate(const std::vector<TSurveyResult>& rows, bool manager) {
  std::string html;
  int n = 0;
  for (const auto& r : rows) {
    ++n;
    // Text answers are read in the school's management panel, never here.
    if (r.Kind == kFreeText && !manager) continue;
    html += BlockHead(r.QstId, n, r.Text, "") + "</p>";
    if (r.Kind == kSingleChoice || r.Kind == kMultipleChoice) {
      html +=
          "<div class='list simple-list no-hairlines-between no-hairlines' "
          "style='margin-top:-11px;'><ul>";
      for (int k = 1; k <= 5; ++k) {
        if (r.Options[k - 1].empty()) continue;
        html +=
            "<li class='item-content row' style='margin-top: 18px;'><div "
            "class='item-inner'><div class='item-title'><div class='item-header' "
            "style='font-size: 12px;'>" +
            LineText(r.Options[k - 1]) +
            "&nbsp;&nbsp;<label class='text-color-green' style='font-weight: bold;'>" +
            (OptionDivisor(r) == 0 ? std::string("0") : OneDecimal(OptionPercent(r, k - 1))) +
            "%</label></div></div></div><div style='transform: "
            "rotate(180deg);margin-top:-8px' class='progressbar progressbar" +
            r.QstId + std::to_string(k) + " color-blue col-95' data-progress='0'></div></li>";
      }
      html += "</ul></div>";
    } else if (r.Kind == kScale) {
      html +=
          "<div class='list simple-list no-hairlines' style='margin-top:-15px;height: "
          "20px'><ul><li class='row'><div class='progressbar float-right progressbar" +
          r.QstId +
          " color-blue col-85' data-progress='0' style='transform: rotate(180deg);'></div>"
          "<div class='col-15 text-color-green' style='font-size: 12px;font-weight: bold;'>" +
          (r.TotalCount == 0 ? std::string("0") : OneDecimal(r.RopRange / r.TotalCount)) +
          "</div></li></ul></div>";
    } else if (r.Kind == kFreeText) {
      html += std::string("<div class='block text-color-blue'><p>") + kTextAnswersElsewhere +
              "</p></div>";
    }
    html += "</div>";
  }
  return html;
}

std::string SurveyBarList(const std::vector<TSurveyResult>& rows) {
  std::string list;
  auto add = [&list](const std::string& selector, double value) {
    list +=
        (list.empty() ? "" : "/") + (".progressbar" + selector) + "/" + NumberText(value) + "/1";
  };
  for (const auto& r : rows) {
    if (r.Kind == kScale) {
      add(r.QstId, r.Range == 0 ? 0 : Percent(r.RopRange, r.TotalCount) / r.Range);
    } else if (r.Kind == kSingleChoice || r.Kind == kMultipleChoice) {
      for (int k = 1; k <= 5; ++k) add(r.QstId + std::to_string(k), OptionPercent(r, k - 1));
    }
  }
  return list;
}

// ---- the feature ----

// The answers of one sending: the closing report goes once all of them are
// stored, and never after one was refused.
struct TSurveys::Sending {
  std::size_t expected = 0;
  std::size_t stored = 0;
  bool refused = false;
};

TSurveys::TSurveys(TMainForm& form) : form_(form) {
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
  s.Set("SurveyCheckOptional", [this](const TSectionArgs& a) {
    SurveyCheckOptional(a.empty() || CommandArgToBool(a[0]));
  });
}

void TSurveys::AddPlaces() {
  auto* nav = form_.Feature<TNavigation>();
  if (!nav) return;
  nav->SetClosesPopup({kPlaceSurveyDetails}, kEditPopup);
  nav->SetBackAction({kPlaceSurveyQuestions}, [this](const BackStep& step) {
    if (step.newTop == kPlaceSurveyDetails) {
      MangerSurveyDetails(CurentSrvId, "1");
      return;
    }
    form_.Functions.ClosePopUp(kEditPopup);
  });
}

void TSurveys::SignOut() {
  managerRows_.clear();
  titles_.clear();
  CurentSrvId = 0;
}

void TSurveys::BackFunc() {
  if (auto* nav = form_.Feature<TNavigation>()) nav->BackFunc();
}

std::string TSurveys::ClassArgument() const {
  return form_.CurentUser == kParent ? form_.CurentStudentId : std::to_string(form_.CurentClassId);
}

void TSurveys::RememberItems(const std::vector<TSurveyItem>& items) {
  for (const auto& item : items)
    titles_[{item.SrvId, item.CaseUserId}] =
        LineText(item.Title) + (item.Person.empty() ? "" : "&nbsp;_&nbsp;" + LineText(item.Person));
}

std::string TSurveys::TitleOf(const std::string& SrvId, const std::string& caseUserId) const {
  if (auto found = titles_.find({SrvId, caseUserId}); found != titles_.end()) return found->second;
  for (const auto& row : managerRows_)
    if (row.SrvId == SrvId) return LineText(row.Title);
  return "";
}

void TSurveys::SurveyDrowForManager() {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"SurveyFormShow", {{"ID", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp})
      .OnEmpty([this, &f] {
        managerRows_.clear();
        f.CardDoesNotExistCreate(kNoSurveyForManager, kPanelContent, "");
      })
      .OnRows([this, &f](TMemTable& t) {
        managerRows_ = ReadManagerSurveys(t);
        f.SimpleJsRun(SurveyCreateForManager(managerRows_), kPanelContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kPanelContent); })
      .Send();
}

void TSurveys::SurveyDrowForOther() {
  struct Lists {
    bool openLoaded = false, publishedLoaded = false;
    std::vector<TSurveyItem> open, published;
  };
  auto lists = std::make_shared<Lists>();
  const std::vector<ApiParam> params = {{"SchId", form_.LogInDetails.AsString("UserSchlId")},
                                        {"Rool", std::to_string(form_.CurentUser)},
                                        {"ClassId", ClassArgument()},
                                        {"UserId", std::to_string(form_.UserID)}};
  auto draw = [this, lists] {
    TFunctions& f = form_.Functions;
    if (!lists->openLoaded && !lists->publishedLoaded) {
      f.CardConnectproblemCreate(kListLoadFailed, kPanelContent);
      return;
    }
    if (lists->open.empty() && lists->published.empty()) {
      f.CardDoesNotExistCreate(kNoSurveyForOther, kPanelContent, "");
      return;
    }
    RememberItems(lists->open);
    RememberItems(lists->published);
    f.SimpleJsRun("<div class='list media-list' style='margin-top: 0;'><ul>" +
                      SurveyCreateForOther(lists->open, false, false) +
                      SurveyCreateForOther(lists->published, true, false) + "</ul></div>",
                  kPanelContent);
  };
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
  CurentSrvId = SrvId;
  const std::string id = std::to_string(SrvId);
  TFunctions& f = form_.Functions;
  const std::string title = TitleOf(id, "");
  if (!title.empty()) f.SimpleJsRun(title, kEditPopupTitle);
  if (SrvAdncCaseUserId == "0") {
    ShowResults(id, "0", title);
    return;
  }
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceSurveyDetails);
  form_.Requester.Request({"SurveyResultCaseUserId", {{"SrvId", id}}, kKindOp})
      .WithoutPreloader()
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoQuestions, kEditPopupContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        const auto cases = ReadSurveyItems(t, "UserId");
        RememberItems(cases);
        f.SimpleJsRun("<div class='list media-list' style='margin-top:-2px'><ul>" +
                          SurveyCreateForOther(cases, true, true) + "</ul></div>",
                      kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TSurveys::SurveyTotalQuestionSelect(int SrvId, const std::string& SrvAdncCaseUserId) {
  const std::string id = std::to_string(SrvId);
  const std::string caseId = IsId(SrvAdncCaseUserId) ? SrvAdncCaseUserId : "0";
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(TitleOf(id, caseId), kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceSurveyQuestions);
  form_.Requester
      .Request({"SurveyTotalQuestionSelectForResponder",
                {{"SrvId", id}, {"CaseUserId", caseId}, {"UserId", std::to_string(form_.UserID)}},
                kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoQuestions, kEditPopupContent, ""); })
      .OnRows([&f, id, caseId](TMemTable& t) {
        const auto questions = ReadSurveyQuestions(t);
        f.SimpleJsRun(SurveyTotalQuestionCreateForResponder(questions, caseId, id),
                      kEditPopupContent);
        f.CallPage(PageCallText("RangeSlider", {Quoted(SurveyScaleList(questions))}));
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TSurveys::SurveyTotalQuestionReadAnswer(const std::string& details,
                                             const std::string& SrvAdncCaseUserId,
                                             const std::string& SrvId) {
  const auto answers = ParseSurveyAnswers(details);
  if (answers.empty() || !IsId(SrvAdncCaseUserId) || !IsId(SrvId)) {
    LogError("SurveyTotalQuestionReadAnswer", "not a survey's answers");
    form_.Functions.Toast(std::string(kTryAgainDialog), std::string(kCenter));
    return;
  }
  auto sending = std::make_shared<Sending>();
  sending->expected = answers.size();
  for (const auto& answer : answers) SurveyAnswerSabt(answer, SrvAdncCaseUserId, sending);
}

void TSurveys::SurveyAnswerSabt(const TSurveyAnswer& a, const std::string& caseUserId,
                                const std::shared_ptr<Sending>& sending) {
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
        SurveyDrowForOther();
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        BackFunc();
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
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
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceSurveyQuestions);
  const bool manager = form_.CurentUser == kManager;
  form_.Requester
      .Request({"SurveyResultShow", {{"SrvId", SrvId}, {"CaseUserId", caseUserId}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoQuestions, kEditPopupContent, ""); })
      .OnRows([&f, manager](TMemTable& t) {
        const auto rows = ReadSurveyResults(t);
        f.SimpleJsRun(SurveyResultShowCreate(rows, manager), kEditPopupContent);
        f.CallPage(PageCallText("ProgressBar", {Quoted(SurveyBarList(rows))}));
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
        if (!DialogShowFlag) return;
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
  if (DialogShowFlag) form_.Sections.Run("CheckDeadline");
}

}  // namespace kelvo
