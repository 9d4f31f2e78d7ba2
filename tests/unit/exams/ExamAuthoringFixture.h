#pragma once
// A teacher's exam section on a real form, the loopback API server and a
// recording page, for the authoring and exam page tests.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamPage.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {

inline constexpr long long kAllSections = 0xffffff;

class ExamTest : public ScreenTest {
 protected:
  // Pictures that are not here fail to download at once: no file server
  // listens on port 1, whatever runs on the machine.
  ExamTest() { form.Feature<TFileTransfer>()->Account.Port = 1; }

  TExamAuthoring& authoring() { return *form.Feature<TExamAuthoring>(); }
  TExamPage& examPage() { return *form.Feature<TExamPage>(); }

  void Teacher() {
    SignIn(1, kAllSections);
    WithClasses();
    form.CurentCrsId = "201";
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceExams});
  }
  // The teacher's list with these exam rows (JSON objects without braces'
  // common columns: each gets Er 0 and the server's clock).
  void TeacherWithExams(const std::string& rows) {
    Teacher();
    server.On("ExamListForTeacher", [rows](const ReceivedRequest&) { return "_[" + rows + "]"; });
    authoring().ExamListForTeacherDrow();
    Settle();
    page.Clear();
    MarkRequests();
  }
  // Requests from here on: NewProcedures() lists their procedures.
  void MarkRequests() { mark_ = server.Received().size(); }
  std::vector<std::string> NewProcedures() {
    const auto all = Procedures();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, all.size())), all.end()};
  }
  // The names of the fields of the last request to procedure, in order.
  std::vector<std::string> FieldNames(const std::string& procedure) {
    std::vector<std::string> names;
    for (const auto& f : Last(procedure).fields)
      if (f.name != "SP" && f.name != "OE") names.push_back(f.name);
    return names;
  }

  std::size_t mark_ = 0;
};

// An exam row as the teacher's list sends it, one day (1403/05/10 at 09:30)
// seen from the day before; overrides replace columns by name.
inline std::string ExamRow(int id,
                           std::vector<std::pair<std::string, std::string>> overrides = {}) {
  std::vector<std::pair<std::string, std::string>> columns = {
      {"Er", "0"},
      {"ExmId", std::to_string(id)},
      {"ExmTitle", "\"Exam " + std::to_string(id) + "\""},
      {"ExmStartDate", "14030510"},
      {"ExmEndDate", "14030510"},
      {"ExmStartTime", "\"093000\""},
      {"ExmStopTime", "\"103000\""},
      {"ExmTime", "60"},
      {"ExamType", "0"},
      {"ExamNegativeFlag", "false"},
      {"ExamRandom", "false"},
      {"ExamTrnsftoGrad", "false"},
      {"ExamShowResult", "true"},
      {"ExamShowFlag", "false"},
      {"ExamForcebleGrad", "20"},
      {"ExamOptionalGrad", "0"},
      {"ExamPDFfile", "\"\""},
      {"TmpDate", "14030509"},
      {"TmpTime", "120000"}};
  for (const auto& [name, value] : overrides)
    for (auto& column : columns)
      if (column.first == name) column.second = value;
  std::string json = "{";
  for (const auto& [name, value] : columns)
    json += (json.size() > 1 ? "," : "") + ("\"" + name + "\":") + value;
  return json + "}";
}

}  // namespace kelvo::test
