#pragma once
// School fees of a parent's child: a chart of each fee against what was paid,
// a totals card and one card per fee; the payment history; and the notice of
// cheques that fall due within three days. All read-only: the client records
// no payment.
//
// Amounts are whole rials held in 64 bits: a year's fees of a few children
// pass 2^31 rials easily, and a wrapped total would show a debt as paid.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;

struct TFeeRow {
  std::string StudentName;    // UserSname + " " + UserLname
  std::string KindName;       // FinPaymentKindName
  std::int64_t Amount = 0;    // FinAmount
  std::int64_t Paid = 0;      // pardakht
  std::int64_t Due = 0;       // Bedehi
  std::int64_t Discount = 0;  // takfif, 0 when it is not a number
};

struct TPaymentRow {
  int Type = 0;      // FinPaymentType
  std::string Date;  // yyyymmdd
  std::int64_t Amount = 0;
  std::string ChequeDate, Bank, Status;
};

struct TDueChequeRow {
  std::int64_t Amount = 0;
  std::string Bank, Date, ChildName;
};

// A whole number of rials: optional sign, ASCII or Persian digits, blanks
// around; "12.0" from a float column reads as 12. Nothing else is a number.
std::optional<std::int64_t> ParseRials(const std::string& text);
// Thousands grouped with ",", whatever the machine's locale: "1,250,000".
std::string GroupedRials(std::int64_t rials);
// The means of a payment, "" for a code the client does not know.
std::string PaymentMeansText(int type);

std::vector<TFeeRow> ReadFeeRows(TMemTable& table);
std::vector<TPaymentRow> ReadPaymentRows(TMemTable& table);
std::vector<TDueChequeRow> ReadDueChequeRows(TMemTable& table);

// The fee screen's markup (chart area, totals card, fee cards).
Html FinancePaymentChartCreate(const std::vector<TFeeRow>& rows);
// The page call that draws the chart of the fees: chart("chartjs-1", amounts,
// payments, labels), the amounts "|"-joined, the labels (each fee's number
// and name) a JSON array.
std::string FinanceChartCall(const std::vector<TFeeRow>& rows);
Html FinancePaymentStdHistoryCreate(const std::vector<TPaymentRow>& rows);
// The notice's text (markup), one sentence per cheque; "" for none.
std::string DueChequesText(const std::vector<TDueChequeRow>& rows);

class TFinance : public TFeature {
 public:
  explicit TFinance(const TFeatureShell& shell);

  // Sections.
  void FinancePaymentForStudentDrow();
  void FinancePaymentStdHistoryDrow();
  void CheckDeadline();

 private:
  TMainForm& form_;
};

}  // namespace kelvo
