/*
 * Builds a parent's fee screens from three server lists. Rows are read into plain structs, pure
 * builders turn the structs into markup, and TFinance's section handlers request each list and put
 * the markup into the page's tab or popup slots. The fee screen then gets a page call that draws
 * its chart. Every amount passes through ParseRials, so a cell that is not a whole number counts
 * as 0, and totals use a saturating add. The due-cheque notice keeps one setting, the account and
 * day it was last shown, and is skipped while that setting matches the current account and day.
 */
#include "admin/Finance.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/Chart.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// The server's fee year: the service keeps every school's fees under it.
constexpr const char* kFinYear = "1398";
constexpr const char* kDeadlineDays = "3";
constexpr const char* kProblemToast = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kNoFees = "برای دانش آموز شما شهریه ای تعریف نشده است.";
constexpr const char* kNoPayments = "پرداختی انجام نشده است.";
constexpr const char* kChartId = "chartjs-1";

// Payment means by code: code 1 is the first entry, so PaymentMeansText reads kMeans[type - 1] and
// code 6 is the last; kCheque (5) is the fifth entry.
constexpr std::array<const char*, 6> kMeans = {"فیش", "کارت به کارت", "پوز", "نقد", "چک", "آنلاین"};
constexpr int kCheque = 5;

// A cell that is empty or not a whole number reads as 0 rials, so a bad cell adds nothing to a
// total.
std::int64_t Rials(TMemTable& t, std::string_view column) {
  return ParseRials(t.AsString(column)).value_or(0);
}

// A sum that cannot wrap: a total beyond the range stays at its edge.
std::int64_t Add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Overflow is only possible when a and b share a sign, so b's sign shows which edge was passed:
  // a positive b pins the sum at the largest value, a negative one at the smallest.
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// Each pair becomes one label-value line, in the order given, with the amount formatted by Money.
Html Amounts(const std::vector<std::pair<std::string, std::int64_t>>& rows) {
  std::vector<Html> lines;
  for (const auto& [label, amount] : rows) lines.push_back(LabelValue(label, Money(amount)));
  return Join(lines);
}

// n is the fee's 1-based position, the same number FinanceChartCall puts before the fee's name
// under its bar, so a bar and its card read alike.
Html FeeCard(const TFeeRow& row, std::size_t n) {
  // The client records no payment: the button says so by being off.
  return CardHtml(
      {.title = std::to_string(n) + ". " + row.KindName,
       .body = Amounts({{"هزینه", row.Amount}, {"پرداختی", row.Paid}, {"باقی مانده", row.Due}}),
       .footer = ButtonHtml(
           {.kind = ButtonKind::Secondary, .label = "پرداخت", .disabled = true, .small = true})});
}

Html TotalsCard(std::int64_t amount, std::int64_t discount, std::int64_t paid, std::int64_t due) {
  std::vector<std::pair<std::string, std::int64_t>> rows{{"جمع هزینه کل", amount}};
  // The discount line appears only when the summed discount is nonzero; the other three lines
  // always show.
  if (discount != 0) rows.push_back({"تخفیف", discount});
  rows.push_back({"جمع پرداختی", paid});
  rows.push_back({"باقی مانده", due});
  return CardHtml({.id = "FinanceTotals", .body = Amounts(rows)});
}

Html PaymentBody(const TPaymentRow& row) {
  // A code outside 1..6 gives "" here, and the body then shows the unknown-means label instead of
  // an empty value.
  const std::string means = PaymentMeansText(row.Type);
  Html body = LabelValue("مبلغ", Money(row.Amount)) +
              LabelValue("نوع پرداخت", means.empty() ? "نامشخص" : means);
  // Only a cheque carries a due date, bank and status; bank and status are left out when the
  // server sends them empty.
  if (row.Type == kCheque) {
    body += LabelValue("تاریخ چک", ShamsiDateText(row.ChequeDate));
    if (!row.Bank.empty()) body += LabelValue("بانک", row.Bank);
    if (!row.Status.empty()) body += LabelValue("وضعیت", row.Status);
  }
  return body;
}

Html Strong(const std::string& text) {
  return Element("strong").Add(text);
}

}  // namespace

std::optional<std::int64_t> ParseRials(const std::string& text) {
  // Digits are first turned to ASCII, then blanks at both ends are cut; text that is only blanks
  // is not a number.
  std::string s = NumberToAscii(text);
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  // std::from_chars accepts a leading '-' but not '+', so the plus is dropped first: "+500" reads
  // as 500.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  std::int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [stop, ec] = std::from_chars(s.data(), end, v);
  // The integer read must consume the whole text; "12abc" or "12.0" fails here and falls through
  // to the float reading.
  if (ec == std::errc() && stop == end) return v;
  // A float column's whole number ("12.0", "1.5E7").
  double d = 0;
  auto [dstop, dec] = std::from_chars(s.data(), end, d);
  // The bound just below 2^63 (about 9.22e18) keeps the cast in range, and the floor test admits
  // only whole values: "1.5E7" gives 15000000, while "12.5", "inf" and "nan" give nothing.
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
    // A comma goes before each digit whose count of remaining digits is a multiple of three: for
    // "1250000" (7 digits) before index 1 and index 4, giving "1,250,000".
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
    rows.push_back({t.AsString("UserSname") + " " + t.AsString("UserLname"),
                    t.AsString("FinPaymentKindName"), Rials(t, "FinAmount"), Rials(t, "pardakht"),
                    Rials(t, "Bedehi"), Rials(t, "takfif")});
  // The table is rewound so that a later reader of the same table starts again at its first row.
  t.First();
  return rows;
}

std::vector<TPaymentRow> ReadPaymentRows(TMemTable& t) {
  std::vector<TPaymentRow> rows;
  // A table without the FinPaymentType column gives type 0, for which PaymentMeansText returns "".
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back(
        {static_cast<int>(t.FindField("FinPaymentType") ? t.AsInteger("FinPaymentType") : 0),
         t.AsString("FinLocalDate"), Rials(t, "FinAmount"), t.AsString("FinChBkDeadLineDate"),
         t.AsString("FinChBkBankName"), t.AsString("FinChBkStatus")});
  t.First();
  return rows;
}

std::vector<TDueChequeRow> ReadDueChequeRows(TMemTable& t) {
  std::vector<TDueChequeRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Rials(t, "FinChBkAmount"), t.AsString("FinChBkBankName"),
                    t.AsString("FinChBkDeadLineDate"), t.AsString("UserSname")});
  t.First();
  return rows;
}

Html FinancePaymentChartCreate(const std::vector<TFeeRow>& rows) {
  std::int64_t amount = 0, paid = 0, due = 0, discount = 0;
  Html cards;
  // The totals run over every fee through the saturating Add, so a huge total stays at the int64
  // edge rather than wrapping to a negative.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    amount = Add(amount, rows[i].Amount);
    paid = Add(paid, rows[i].Paid);
    due = Add(due, rows[i].Due);
    discount = Add(discount, rows[i].Discount);
    // A single fee is the totals card already.
    if (rows.size() > 1) cards += FeeCard(rows[i], i + 1);
  }
  // The canvas id kChartId is the one FinanceChartCall names, so the chart script finds its
  // drawing area in this markup.
  const Html chart =
      Element("div").Class("finance-chart").Child(ChartCanvas(kChartId, "نمودار هزینه و پرداختی"));
  return Element("div")
      .Class("finance-fees")
      .Child(chart + TotalsCard(amount, discount, paid, due) + cards);
}

std::string FinanceChartCall(const std::vector<TFeeRow>& rows) {
  std::string amounts, payments;
  // The fees' names, as the cards below the chart are numbered: a bar reads
  // as its card. A JSON array, since a name may hold the lists' "|".
  nlohmann::json labels = nlohmann::json::array();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Two fees of 100 and 250 rials give amounts "100|250"; the first value has no separator
    // before it.
    const char* sep = i ? "|" : "";
    amounts += sep + std::to_string(rows[i].Amount);
    payments += sep + std::to_string(rows[i].Paid);
    labels.push_back(std::to_string(i + 1) + ". " + rows[i].KindName);
  }
  return PageCallText(
      "chart", {Quoted(kChartId), Quoted(amounts), Quoted(payments), Quoted(ChartJson(labels))});
}

Html FinancePaymentStdHistoryCreate(const std::vector<TPaymentRow>& rows) {
  std::vector<Html> items;
  for (const auto& row : rows)
    items.push_back(TimelineItem(ShamsiDateText(row.Date), PaymentBody(row)));
  return Element("div").Class("finance-history admin-timeline").Child(Timeline(items));
}

std::string DueChequesText(const std::vector<TDueChequeRow>& rows) {
  Html text;
  for (const auto& row : rows)
    text += Text("کاربر گرامی شما چکی به مبلغ ") + Strong(Money(row.Amount)) + Text(" نزد بانک ") +
            Strong(row.Bank) + Text(" در تاریخ ") + Strong(ShamsiDateText(row.Date)) +
            Text(" برای فرزندتان " + row.ChildName + " دارید") + Trusted(" <br><br>");
  // With no rows the text stays empty, which CheckDeadline takes as nothing to show.
  return std::move(text).Take();
}

// ---- the feature ----

TFinance::TFinance(const TFeatureShell& shell) : form_(shell.Form) {
  // Each section name maps to a member, so the page can ask for these screens by name.
  form_.Sections.Set("FinancePaymentForStudentDrow", this, &TFinance::FinancePaymentForStudentDrow);
  form_.Sections.Set("FinancePaymentStdHistoryDrow", this, &TFinance::FinancePaymentStdHistoryDrow);
  form_.Sections.Set("CheckDeadline", this, &TFinance::CheckDeadline);
}

void TFinance::FinancePaymentForStudentDrow() {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"FinanceStudentDebtList",
                {{"UserID", form_.CurentStudentId},
                 {"SchlID", form_.LogInDetails.AsString("UserSchlId")},
                 {"FinYear", kFinYear}},
                kKindOpLower})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoFees, kFirstTabContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        const auto rows = ReadFeeRows(t);
        // A table that yields no row draws nothing and leaves the tab as it was.
        if (rows.empty()) return;
        // The tab title takes the student's name from the first fee row.
        f.SimpleJsRun(Text("امور مالی " + rows.front().StudentName).Str(), kFirstTabTitle);
        f.SimpleJsRun(FinancePaymentChartCreate(rows).Str(), kFirstTabContent);
        f.SimpleJsRun(SetFab(form_.CurentUser, kFabAdd), kFirstTabFab);
        // The chart call runs after the markup is in place, so the canvas it draws into already
        // exists.
        f.CallPage(FinanceChartCall(rows));
      })
      .OnFail([&f] { f.Toast(kProblemToast); })
      .Send();
}

void TFinance::FinancePaymentStdHistoryDrow() {
  TFunctions& f = form_.Functions;
  // The popup's title is set and its old content emptied before it opens, so an earlier popup's
  // content is not seen while the list loads.
  f.SimpleJsRun("تاریخچه پرداخت", kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  f.OpenPopUp(kEditPopup);
  form_.Requester
      .Request({"FinancePaymentList",
                {{"UserID", form_.CurentStudentId},
                 {"SchlID", form_.LogInDetails.AsString("UserSchlId")},
                 {"FinYear", kFinYear}},
                kKindOpLower})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoPayments, kEditPopupContent, ""); })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun(FinancePaymentStdHistoryCreate(ReadPaymentRows(t)).Str(), kEditPopupContent);
      })
      .OnFail([&f] { f.Toast(kProblemToast); })
      .Send();
}

// The day (and account) the due-cheque notice was last shown, in the
// settings: it comes once a day, not on every entry into the school part.
constexpr const char* kSettingsChequeNoticeDay = "ChequeNoticeDay";

void TFinance::CheckDeadline() {
  // Only a parent's entry shows the notice; every other role returns at once.
  if (form_.CurentUser != kParent) return;
  const TSettings settings(form_.Config().SettingsFolder());
  // The key joins the user id and today's date, so a different account on the same device still
  // gets its own notice on the same day.
  const std::string today = std::to_string(form_.UserID) + " " +
                            TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM});
  // No request is sent while the setting already holds this account's today.
  if (settings.Read(kSettingsChequeNoticeDay) == today) return;
  form_.Requester
      .Request({"CheckDeadline",
                {{"UserId", std::to_string(form_.UserID)}, {"DeadlineDay", kDeadlineDays}},
                kKindOpLower})
      .WithoutPreloader()
      .Quiet()
      .OnRows([this, settings, today](TMemTable& t) {
        const std::string text = DueChequesText(ReadDueChequeRows(t));
        if (text.empty()) return;
        // The day is stored only when there was a cheque to show, so a day without a due cheque
        // asks the server again on each later entry.
        settings.Write({{kSettingsChequeNoticeDay, today}});
        form_.Functions.NotificationWithCallbackOnClose(true, false, "اطلاع سررسید چک", text);
      })
      .Send();
}

}  // namespace kelvo
