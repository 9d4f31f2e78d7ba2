// Fees, payment history and the cheque notice: amounts in 64 bits with their
// grouping and currency, the cards, and the handlers against the loopback
// server.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "admin/Finance.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"
#include "web/CommaText.h"

namespace kelvo::test {
namespace {

// Fills the fields in declaration order, deriving the debt as amount minus paid minus discount.
// For example, 48000000 and 30000000 with no discount give 18000000.
TFeeRow Fee(const std::string& kind, std::int64_t amount, std::int64_t paid,
            std::int64_t discount = 0) {
  return {"Sara R", kind, amount, paid, amount - paid - discount, discount};
}

// Thousands are grouped with commas and the sign is kept. The minimum int64 has no positive
// counterpart, so this case checks the grouping at the very edge of the range.
TEST(FinanceMoney, GroupsThousandsInSixtyFourBits) {
  const struct {
    std::int64_t rials;
    const char* shown;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1250000, "1,250,000"},
      // Beyond 32 bits: a year's fees of a few children.
      {5000000000LL, "5,000,000,000"},
      {-1234567, "-1,234,567"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupedRials(c.rials), c.shown) << c.rials;
}

// Spaces around the number, a plus or minus sign, Persian digits and a zero fraction are accepted.
// Empty text, letters, a non-zero fraction and trailing text give no value, and 9999999999 needs
// more than 32 bits.
TEST(FinanceMoney, ReadsWholeRialsOnly) {
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"48000000", 48000000},
      {" 12 ", 12},
      {"+5", 5},
      {"-7", -7},
      {"۱۲۳", 123},
      {"12.0", 12},
      {"9999999999", 9999999999LL},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1.5", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRials(c.text), c.value) << c.text;
}

// A single fee draws only the totals card with chart canvas chartjs-1. The chart call quotes each
// argument and doubles the quotes inside it, so the labels JSON ["1. Tuition"] appears as [""1.
// Tuition""].
TEST(FinanceScreen, OneFeeIsTheTotalsCardAlone) {
  const std::vector<TFeeRow> rows{Fee("Tuition", 48000000, 30000000)};
  const std::string html = FinancePaymentChartCreate(rows).Str();
  EXPECT_TRUE(Has(html, "<canvas"));
  EXPECT_TRUE(Has(html, "id=\"chartjs-1\""));
  EXPECT_EQ(Count(html, "card kv-card"), 1u);
  EXPECT_TRUE(Has(html, "جمع هزینه کل"));
  EXPECT_TRUE(Has(html, "48,000,000 ریال"));
  EXPECT_TRUE(Has(html, "18,000,000 ریال"));
  EXPECT_FALSE(Has(html, "تخفیف"));
  EXPECT_EQ(FinanceChartCall(rows),
            R"(chart("chartjs-1","48000000","30000000","[""1. Tuition""]"))");
}

// Nine fee cards plus the totals card make 10. Nine times 3000000000 totals 27000000000, which
// needs more than 32 bits. Only the fifth fee carries a discount, which shows the discount line.
TEST(FinanceScreen, FeeCardsInTheirOrderAndTotalsDoNotWrap) {
  std::vector<TFeeRow> rows;
  for (int i = 0; i < 9; ++i) rows.push_back(Fee("<b>Fee</b>", 3000000000LL, 1000000000LL));
  rows[4].Discount = 250000;
  const std::string html = FinancePaymentChartCreate(rows).Str();
  EXPECT_EQ(Count(html, "card kv-card"), 10u);
  EXPECT_LT(html.find("1. &lt;b&gt;Fee"), html.find("9. &lt;b&gt;Fee"));
  EXPECT_TRUE(Has(html, "27,000,000,000 ریال"));
  EXPECT_TRUE(Has(html, "تخفیف"));
  EXPECT_TRUE(Has(html, "250,000 ریال"));
  EXPECT_FALSE(Has(html, "<b>Fee"));
  // The client takes no payment: the fee's button says so by being off.
  EXPECT_EQ(Count(html, "disabled"), 9u);
  // A name is data inside the labels' JSON: its markup and a "|" stay text.
  rows[2].KindName = "a|b\"";
  // The call is parsed back, so the checks see its arguments after unquoting. The amounts are
  // joined with "|", while the labels stay one JSON array, where markup, "|" and a quote remain
  // inside a single label.
  const auto call = ParsePageCall(FinanceChartCall(rows));
  ASSERT_TRUE(call);
  ASSERT_EQ(call->args.size(), 4u);
  EXPECT_EQ(call->args[1],
            "3000000000|3000000000|3000000000|3000000000|3000000000|3000000000|"
            "3000000000|3000000000|3000000000");
  const auto labels = nlohmann::json::parse(call->args[3]);
  ASSERT_EQ(labels.size(), 9u);
  EXPECT_EQ(labels[0], "1. <b>Fee</b>");
  EXPECT_EQ(labels[2], "3. a|b\"");
  EXPECT_EQ(labels[8], "9. <b>Fee</b>");
}

// Rows of type 5 get the cheque date item, and the bank and status items appear only where those
// fields are filled. An unreadable date "x" shows as 0000/00/00.
TEST(FinanceHistory, ChequeItemsOnlyForChequesAndUnknownMeansSaySo) {
  const std::vector<TPaymentRow> rows{
      // A date in Persian digits reads as any other.
      {4, "۱۴۰۲۰۱۱۰", 3200000, "", "", ""},
      {5, "14020201", 10000000, "14020301", "", ""},
      {5, "14020202", 10000000, "14020302", "Bank <Melli>", "در انتظار"},
      {9, "x", 1, "", "", ""},
  };
  const std::string html = FinancePaymentStdHistoryCreate(rows).Str();
  EXPECT_EQ(Count(html, "timeline-item kv-timeline-item"), 4u);
  EXPECT_EQ(Count(html, "تاریخ چک"), 2u);
  EXPECT_EQ(Count(html, ">بانک<"), 1u);
  EXPECT_EQ(Count(html, ">وضعیت<"), 1u);
  EXPECT_TRUE(Has(html, "Bank &lt;Melli&gt;"));
  EXPECT_TRUE(Has(html, "1402/01/10"));
  EXPECT_TRUE(Has(html, "1402/03/01"));
  EXPECT_TRUE(Has(html, "0000/00/00"));
  EXPECT_TRUE(Has(html, "3,200,000 ریال"));
  // The unknown means does not repeat the cheque's text of the row before.
  EXPECT_EQ(Count(html, ">چک<"), 2u);
  EXPECT_TRUE(Has(html, ">نامشخص<"));
}

// Each cheque becomes one sentence ending in " <br><br>", with the amount in bold and grouped, the
// date with slashes and the child's name. The bank name is escaped, and an empty list gives empty
// text.
TEST(FinanceNotice, OneSentencePerChequeWithServerTextEscaped) {
  const std::string text = DueChequesText(
      {{10000000, "Melli", "14020315", "Sara"}, {2500000000LL, "<i>x</i>", "14020316", "Amir"}});
  EXPECT_EQ(Count(text, " <br><br>"), 2u);
  EXPECT_TRUE(Has(text, "<strong>10,000,000 ریال</strong> نزد بانک"));
  EXPECT_TRUE(Has(text, "2,500,000,000 ریال"));
  EXPECT_TRUE(Has(text, "1402/03/15"));
  EXPECT_TRUE(Has(text, "برای فرزندتان Sara دارید"));
  EXPECT_FALSE(Has(text, "<i>"));
  EXPECT_EQ(DueChequesText({}), "");
}

// Every text the server sends, in each builder.
TEST(FinanceMarkup, NoValueChangesTheMarkup) {
  ExpectSafe({
      {"fees",
       [](const std::string& v) {
         // The same value fills the name and kind fields of two rows, and the second row has no
         // discount, so both card forms are exercised.
         return FinancePaymentChartCreate({{v, v, 1, 2, 3, 4}, {v, v, 5, 6, 7, 0}}).Str();
       }},
      {"history",
       [](const std::string& v) {
         return FinancePaymentStdHistoryCreate({{5, v, 1, v, v, v}, {1, v, 2, v, v, v}}).Str();
       }},
      {"notice",
       [](const std::string& v) {
         return DueChequesText({{1, v, v, v}, {2, v, v, v}});
       }},
  });
}

// ---- handlers ----

class FinanceTest : public ScreenTest {
 protected:
  TFinance& finance() { return *form.Feature<TFinance>(); }
  // Role 2 with child 1003 selected; the fee and history requests send that id as UserID.
  void Parent() {
    SignIn(2, kAll);
    form.CurentStudentId = "1003";
  }
};

// The request carries the child, school 5 and the fixed year and "op" fields. The total 5000000000
// + 10 shows as 5,000,000,010, and a non-numeric discount "x" does not stop the screen from
// drawing.
TEST_F(FinanceTest, FeesOfTheSelectedChildWithChartAndHistoryButton) {
  Parent();
  server.On("FinanceStudentDebtList", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("UserID"), "1003");
    EXPECT_EQ(r.Field("SchlID"), "5");
    EXPECT_EQ(r.Field("FinYear"), "1398");
    EXPECT_EQ(r.Field("OE"), "op");
    return "_[{\"UserSname\":\"Sara\",\"UserLname\":\"R\",\"FinPaymentKindName\":\"T\","
           "\"FinAmount\":5000000000,\"pardakht\":1000,\"Bedehi\":4999999000,\"takfif\":\"x\"},"
           "{\"UserSname\":\"Sara\",\"UserLname\":\"R\",\"FinPaymentKindName\":\"S\","
           "\"FinAmount\":10,\"pardakht\":10,\"Bedehi\":0,\"takfif\":\"0\"}]";
  });
  finance().FinancePaymentForStudentDrow();
  Settle();
  EXPECT_EQ(Content("FirstTab-title"), "امور مالی Sara R");
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "5,000,000,010 ریال"));
  EXPECT_FALSE(Content("FirstTabFab").empty());
  ASSERT_EQ(page.CallsOf("chart").size(), 1u);
  EXPECT_EQ(
      page.CallsOf("chart")[0].args,
      (std::vector<std::string>{"chartjs-1", "5000000000|10", "1000|10", R"(["1. T","2. S"])"}));
}

// An empty answer draws the no-fee card. After clearing the page log, a failure only toasts, and
// nothing new is written to the content.
TEST_F(FinanceTest, NoFeesShowTheCardAndAFailureKeepsTheScreen) {
  Parent();
  server.On("FinanceStudentDebtList", [](const ReceivedRequest&) { return "_[]"; });
  finance().FinancePaymentForStudentDrow();
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "شهریه ای تعریف نشده است"));
  page.Clear();
  server.On("FinanceStudentDebtList", [](const ReceivedRequest&) { return "Err"; });
  finance().FinancePaymentForStudentDrow();
  Settle();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید."});
  EXPECT_EQ(Content("FirstTab-pagecontent"), "");
}

// The history goes to the edit popup's title and content, and the popup is opened.
TEST_F(FinanceTest, HistoryOpensInTheEditPopup) {
  Parent();
  server.On("FinancePaymentList", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("UserID"), "1003");
    return "_[{\"FinPaymentType\":5,\"FinLocalDate\":14020101,\"FinAmount\":7000000,"
           "\"FinChBkDeadLineDate\":14020201,\"FinChBkBankName\":\"Mellat\",\"FinChBkStatus\":\"\"}"
           "]";
  });
  finance().FinancePaymentStdHistoryDrow();
  Settle();
  EXPECT_EQ(Content("edit-popup-title"), "تاریخچه پرداخت");
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "7,000,000 ریال"));
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "Mellat"));
  EXPECT_FALSE(page.CallsOf("OpenPopUpM").empty());
}

TEST_F(FinanceTest, ChequeNoticeOnlyForParentsAndSilentOnFailure) {
  // Roles 1, 3, 4 and 5 never send the deadline request.
  for (int role : {1, 3, 4, 5}) {
    SignIn(role, kAll);
    finance().CheckDeadline();
    Settle();
  }
  EXPECT_TRUE(server.Received().empty());

  Parent();
  server.On("CheckDeadline", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("UserId"), "17");
    EXPECT_EQ(r.Field("DeadlineDay"), "3");
    return "_[{\"FinChBkAmount\":10000000,\"FinChBkBankName\":\"Melli\","
           "\"FinChBkDeadLineDate\":14020315,\"UserSname\":\"Sara\"},"
           "{\"FinChBkAmount\":20000000,\"FinChBkBankName\":\"\","
           "\"FinChBkDeadLineDate\":14020316,\"UserSname\":\"Amir\"}]";
  });
  // The survey check reaches it by its section name.
  EXPECT_TRUE(form.Sections.Run("CheckDeadline"));
  Settle();
  EXPECT_TRUE(page.CallsOf("ShowPreloader").empty());
  const auto notices = page.CallsOf("NotificationWithCallbackOnClose");
  ASSERT_EQ(notices.size(), 1u);
  // The notice carries -1 and 0 before its title, and its text has one sentence for each of the
  // two cheques.
  EXPECT_EQ(notices[0].args.at(0), "-1");
  EXPECT_EQ(notices[0].args.at(1), "0");
  EXPECT_EQ(notices[0].args.at(2), "اطلاع سررسید چک");
  EXPECT_EQ(Count(notices[0].args.at(3), " <br><br>"), 2u);

  page.Clear();
  // Neither a failure nor an empty answer shows a notice or a toast.
  for (const char* answer : {"Err", "_[]"}) {
    server.On("CheckDeadline", [answer](const ReceivedRequest&) { return answer; });
    finance().CheckDeadline();
    Settle();
  }
  EXPECT_TRUE(page.CallsOf("NotificationWithCallbackOnClose").empty());
  EXPECT_TRUE(Toasts().empty());
}

// The notice came back on every entry into the school part; once shown it
// waits for the next day (or another account).
TEST_F(FinanceTest, TheChequeNoticeComesOncePerDay) {
  // The second check on the same day shows nothing, and a check one day later shows the notice
  // again.
  Parent();
  server.On("CheckDeadline", [](const ReceivedRequest&) {
    return "_[{\"FinChBkAmount\":10000000,\"FinChBkBankName\":\"Melli\","
           "\"FinChBkDeadLineDate\":14020315,\"UserSname\":\"Sara\"}]";
  });
  // Each call counts this round's notifications and clears the page log, so the next call starts
  // from zero.
  const auto notices = [this] {
    finance().CheckDeadline();
    Settle();
    const std::size_t n = page.CallsOf("NotificationWithCallbackOnClose").size();
    page.Clear();
    return n;
  };
  ui.SetNow(std::chrono::system_clock::from_time_t(1765700000));  // 2025-12-14, 08:13 UTC
  EXPECT_EQ(notices(), 1u);
  EXPECT_EQ(notices(), 0u);
  ui.SetNow(std::chrono::system_clock::from_time_t(1765700000 + 24 * 3600));
  EXPECT_EQ(notices(), 1u);
  EXPECT_EQ(notices(), 0u);
}

}  // namespace
}  // namespace kelvo::test
