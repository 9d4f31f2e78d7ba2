#pragma once
// Student discipline: the school defines its cases (a title and a mark
// deduction); a teacher or manager records one for a student of the current
// class, opens a student's archive, deletes a case or marks it excused. A
// parent or student reads the student's archive.
//
// The case picker's radios carry the case id as their value and the title as
// their text: the page shows the chosen title by reading the radio's label,
// so no title is ever written into a script inside the markup.

#include <functional>
#include <string>

#include "app/Features.h"
#include "net/MemTable.h"

namespace kelvo {

class TMainForm;

// ---- builders (pure); every text from the server is escaped ----
// DisciplineCasesCount −1: the case picker; otherwise the student list, whose
// buttons look among that many radios for the chosen case.
std::string DisciplineCasesCreate(TMemTable& rows, int DisciplineCasesCount,
                                  const std::function<std::string(const std::string&)>& picture);
// staff: a teacher or manager (delete and excuse buttons); viewer: the user
// whose own cases alone a teacher sees (0 shows every case).
std::string StudentDisciplineCreate(TMemTable& rows, bool staff, long long viewer);

class TDiscipline : public TFeature {
 public:
  explicit TDiscipline(const TFeatureShell& shell);

  // Page handlers.
  void StudentDisciplineSabt(const std::string& stdid, const std::string& DscpCId);
  void StudentDisciplineDrow(const std::string& StdUserId);
  void DisciplineStdMovajahUp(const std::string& Id);
  void DisciplineStdDelete(const std::string& Id);

  // Section.
  void DisciplineCasesDrow();

  void SignOut() override {}

 private:
  void RegisterCommands();
  void ShowStudents(const std::string& cases, int count);

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
};

}  // namespace kelvo
