#include "admin/Finance.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "classwork/Homework.h"
#include "net/ApiRequester.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

// The server's fee year: the service keeps every school's fees under it.
constexpr const char* kFinYear = "1398";
constexpr const char* kDeadlineDays = "3";
constexpr const char* kProblemToast = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kNoFees = "برای دانش آموز شما شهریه ای تعریف نشده است.";
constexpr const char* kNoPayments = "پرداختی انجام نشده است.";
constexpr const char* kRial = " ریال";
constexpr const char* kChartId = "chartjs-1";

constexpr std::array<const char*, 7> kHeaderColours = {
    "rgba(255, 99, 132, 0.2)", "rgba(255, 159, 64, 0.2)", "rgba(255, 205, 86, 0.2)",
    "rgba(75, 192, 192, 0.2)", "rgba(54, 162, 235, 0.2)", "rgba(153, 102, 255, 0.2)",
    "rgba(201, 203, 207, 0.2)"};

constexpr std::array<const char*, 6> kMeans = {"فیش", "کارت به کارت", "پوز", "نقد", "چک", "آنلاین"};
constexpr int kCheque = 5;

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

std::int64_t Rials(TMemTable& t, std::string_view column) {
  return ParseRials(Field(t, column)).value_or(0);
}

// A sum that cannot wrap: a total beyond the range stays at its edge.
std::int64_t Add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

std::string Money(std::int64_t rials) {
  return GroupedRials(rials) + kRial;
}

// The opening tags of a value row, and the title's colour.
struct TValueRowStyle {
  const char* list;
  const char* input;
  bool blue;
};

constexpr const char* kListFirst =
    "<div class='list inline-labels no-hairlines col-100' style='max-height: "
    "30px;margin-top:-5px'>";
constexpr const char* kListNext =
    "<div class='list inline-labels no-hairlines col-100 margin-top' style='max-height: 30px;'>";
constexpr const char* kInputPlain = "<input type='text' style='font-size: 14px;' value='";
constexpr const char* kInputBold =
    "<input type='text' class='text-align-center' style='font-size: 14px;color:#0088cc; "
    "font-weight:bold' value='";

// One labelled, read-only amount.
std::string ValueRow(const TValueRowStyle& style, const std::string& title, std::int64_t amount,
                     const std::string& extra = "") {
  return std::string("<div class='row'>") + style.list + "<ul>" +
         "<li class='item-content item-input' style='margin-top:-10px;'><div class='item-inner'>"
         "<div class='item-title item-label' style='font-size: 14px;" +
         (style.blue ? "color:#0099e6" : "") + "'>" + title +
         "</div><div class='item-input-wrap'>" + style.input + Money(amount) + "' readonly></div>" +
         extra + "</div></li></ul></div></div>";
}

std::string FeeCard(const TFeeRow& row, std::size_t n) {
  const std::string colour = kHeaderColours[(n - 1) % kHeaderColours.size()];
  const std::string pay =
      "<div class='col-50'><button class='button button-small button-fill color-gray "
      "margin-right' style='font-size: 14px;width:60%;'>پرداخت</button></div>";
  return "<div class='card card-outline'><div style='min-height: 30px;border-bottom: 1px solid "
         "rgba(0, 0, 0, 0.12);background-color: " +
         colour + "' class='card-header'>" + std::to_string(n) + " )&nbsp;" +
         EscapeUserText(row.KindName) + "</div><div class='card-content margin-vertical'>" +
         ValueRow({kListFirst, kInputPlain, false}, "هزینه", row.Amount) +
         ValueRow({kListNext, kInputPlain, false}, "پرداختی", row.Paid) +
         ValueRow({kListNext, kInputPlain, false}, "باقی مانده", row.Due, pay) + "</div></div>";
}

std::string TotalsCard(std::int64_t amount, std::int64_t discount, std::int64_t paid,
                       std::int64_t due) {
  std::string rows = ValueRow({kListFirst, kInputBold, true}, "جمع هزینه کل", amount);
  if (discount != 0) rows += ValueRow({kListNext, kInputBold, true}, "تخفیف", discount);
  rows += ValueRow({kListNext, kInputBold, true}, "جمع پرداختی", paid);
  rows += ValueRow({kListNext, kInputBold, true}, "باقی مانده", due);
  return "<div class='card card-outline' style='border:2px solid #0099e6'>"
         "<div class='card-content margin-vertical'>" +
         rows + "</div></div>";
}

// One labelled item of a payment: the label beside its value.
std::string HistoryItem(const std::string& title, const std::string& value, bool bold) {
  return "<li class='item-content item-input inline-label'><div class='item-inner'>"
         "<div class='item-title item-label' style='width:50%;font-size: 14px;color:#0099e6;'>" +
         title + "</div><div class='item-input-wrap' style='width:50%'>" +
         (bold ? kInputBold : kInputPlain) + value + "' readonly></div></div></li>";
}

std::string Blue(const std::string& text) {
  return "<label style='color: blue;font-weight: bold;'>" + text + "</label>";
}

}  // namespace

std::optional<std::int64_t> ParseRials(const std::string& text) {
  std::string s = NumberToAscii(text);
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  std::int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [stop, ec] = std::from_chars(s.data(), end, v);
  if (ec == std::errc() && stop == end) return v;
  // A float column's whole number ("12.0", "1.5E7").
  double d = 0;
  auto [dstop, dec] = std::from_chars(s.data(), end, d);
  if (dec == std::errc() && dstop == end && std::isfinite(d) && std::fabs(d) < 9.2e18 &&
      d == std::floor(d))
    return static_cast<std::int64_t>(d);
  return std::nullopt;
}

std::string GroupedRials(std::int64_t rials) {
  // The magnitude as unsigned, so that the smallest value has one too.
  std::uint64_t magnitude =
      rials < 0 ? 0 - static_cast<std::uint64_t>(rials) : static_cast<std::uint64_t>(rials);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return rials < 0 ? "-" + out : out;
}

std::string PaymentMeansText(int type) {
  return type >= 1 && type <= static_cast<int>(kMeans.size()) ? kMeans[type - 1] : "";
}

std::vector<TFeeRow> ReadFeeRows(TMemTable& t) {
  std::vector<TFeeRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Field(t, "UserSname") + " " + Field(t, "UserLname"),
                    Field(t, "FinPaymentKindName"), Rials(t, "FinAmount"), Rials(t, "pardakht"),
                    Rials(t, "Bedehi"), Rials(t, "takfif")});
  t.First();
  return rows;
}

std::vector<TPaymentRow> ReadPaymentRows(TMemTable& t) {
  std::vector<TPaymentRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back(
        {static_cast<int>(t.FindField("FinPaymentType") ? t.AsInteger("FinPaymentType") : 0),
         Field(t, "FinLocalDate"), Rials(t, "FinAmount"), Field(t, "FinChBkDeadLineDate"),
         Field(t, "FinChBkBankName"), Field(t, "FinChBkStatus")});
  t.First();
  return rows;
}

std::vector<TDueChequeRow> ReadDueChequeRows(TMemTable& t) {
  std::vector<TDueChequeRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Rials(t, "FinChBkAmount"), Field(t, "FinChBkBankName"),
                    Field(t, "FinChBkDeadLineDate"), Field(t, "UserSname")});
  t.First();
  return rows;
}

std::string FinancePaymentChartCreate(const std::vector<TFeeRow>& rows) {
  std::int64_t amount = 0, paid = 0, due = 0, discount = 0;
  std::string cards;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    amount = Add(amount, rows[i].Amount);
    paid = Add(paid, rows[i].Paid);
    due = Add(due, rows[i].Due);
    discount = Add(discount, rows[i].Discount);
    // A single fee is the totals card already.
    if (rows.size() > 1) cards += FeeCard(rows[i], i + 1);
  }
  return std::string("<br><p><div class='chartjs-wrapper'><canvas id='") + kChartId +
         "' class='chartjs'></canvas></div></p>" + TotalsCard(amount, discount, paid, due) + cards +
         "<br><br><br>";
}

std::string FinanceChartCall(const std::vector<TFeeRow>& rows) {
  std::string amounts, payments, numbers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const char* sep = i ? "|" : "";
    amounts += sep + std::to_string(rows[i].Amount);
    payments += sep + std::to_string(rows[i].Paid);
    numbers += sep + std::to_string(i + 1);
  }
  return PageCallText("chart",
                      {Quoted(kChartId), Quoted(amounts), Quoted(payments), Quoted(numbers)});
}

std::string FinancePaymentStdHistoryCreate(const std::vector<TPaymentRow>& rows) {
  std::string html = "<div class='timeline'>";
  for (const auto& row : rows) {
    // A whole "yyyy/mm/dd" is wider than the timeline's date column.
    html +=
        "<div class='timeline-item'><div class='timeline-item-date bg-color-white' "
        "style='width:76px;flex-shrink:0;font-size:13px'>" +
        HomeworkDateText(row.Date) +
        "</div><div class='timeline-item-divider'></div><div class='timeline-item-content "
        "card-outline' style='border:2px solid #0099e6'><div class='card-content'><div "
        "class='list no-hairlines'><ul>"
        "<li class='item-content item-input'><div class='item-inner'><div class='item-title "
        "item-label' style='font-size: 14px;color:#0099e6;height:15px'>مبلغ</div><div "
        "class='item-input-wrap'>" +
        std::string(kInputBold) + Money(row.Amount) + "' readonly></div></div></li>";
    const std::string means = PaymentMeansText(row.Type);
    html += HistoryItem("نوع پرداخت", means.empty() ? "نامشخص" : means, true);
    if (row.Type == kCheque) {
      html += HistoryItem("تاریخ چک", HomeworkDateText(row.ChequeDate), true);
      if (!row.Bank.empty()) html += HistoryItem("بانک", EscapeUserText(row.Bank), true);
      if (!row.Status.empty()) html += HistoryItem("وضعیت", EscapeUserText(row.Status), true);
    }
    html += "</ul></div></div></div></div>";
  }
  return html + "</div>";
}

std::string DueChequesText(const std::vector<TDueChequeRow>& rows) {
  std::string text;
  for (const auto& row : rows)
    text += "کاربر گرامی شما چکی به مبلغ " + Blue(GroupedRials(row.Amount)) + " ریال نزد بانک " +
            Blue(EscapeUserText(row.Bank)) + "  در تاریخ  " + Blue(HomeworkDateText(row.Date)) +
            " برای فرزندتان " + EscapeUserText(row.ChildName) + " دارید" + " <br><br>";
  return text;
}

// ---- the feature ----

TFinance::TFinance(TMainForm& form) : form_(form) {
  form.Sections.Set("FinancePaymentForStudentDrow",
                    [this](const TSectionArgs&) { FinancePaymentForStudentDrow(); });
  form.Sections.Set("FinancePaymentStdHistoryDrow",
                    [this](const TSectionArgs&) { FinancePaymentStdHistoryDrow(); });
  form.Sections.Set("CheckDeadline", [this](const TSectionArgs&) { CheckDeadline(); });
}

void TFinance::FinancePaymentForStudentDrow() {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"FinanceStudentDebtList",
                {{"UserID", form_.CurentStudentId},
                 {"SchlID", form_.LogInDetails.AsString("UserSchlId")},
                 {"FinYear", kFinYear}},
                "op"})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoFees, kFirstTabContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        const auto rows = ReadFeeRows(t);
        if (rows.empty()) return;
        f.SimpleJsRun("امور مالی " + EscapeUserText(rows.front().StudentName), kFirstTabTitle);
        f.SimpleJsRun(FinancePaymentChartCreate(rows), kFirstTabContent);
        f.SimpleJsRun(SetFab(form_.CurentUser, kFabAdd), kFirstTabFab);
        f.CallPage(FinanceChartCall(rows));
      })
      .OnFail([&f] { f.Toast(kProblemToast, std::string(kCenter)); })
      .Send();
}

void TFinance::FinancePaymentStdHistoryDrow() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("تاریخچه پرداخت", kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  f.OpenPopUp(kEditPopup);
  form_.Requester
      .Request({"FinancePaymentList",
                {{"UserID", form_.CurentStudentId},
                 {"SchlID", form_.LogInDetails.AsString("UserSchlId")},
                 {"FinYear", kFinYear}},
                "op"})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoPayments, kEditPopupContent, ""); })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun(FinancePaymentStdHistoryCreate(ReadPaymentRows(t)), kEditPopupContent);
      })
      .OnFail([&f] { f.Toast(kProblemToast, std::string(kCenter)); })
      .Send();
}

// The day (and account) the due-cheque notice was last shown, in the
// settings: it comes once a day, not on every entry into the school part.
constexpr const char* kSettingsChequeNoticeDay = "ChequeNoticeDay";

void TFinance::CheckDeadline() {
  if (form_.CurentUser != kParent) return;
  const TSettings settings(form_.Config().SettingsFolder());
  const std::string today = std::to_string(form_.UserID) + " " +
                            TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM});
  if (settings.Read(kSettingsChequeNoticeDay) == today) return;
  form_.Requester
      .Request({"CheckDeadline",
                {{"UserId", std::to_string(form_.UserID)}, {"DeadlineDay", kDeadlineDays}},
                "op"})
      .WithoutPreloader()
      .Quiet()
      .OnRows([this, settings, today](TMemTable& t) {
        const std::string text = DueChequesText(ReadDueChequeRows(t));
        if (text.empty()) return;
        settings.Write({{kSettingsChequeNoticeDay, today}});
        form_.Functions.NotificationWithCallbackOnClose(true, false, "اطلاع سررسید چک", text);
      })
      .Send();
}

}  // namespace kelvo
