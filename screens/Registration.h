#pragma once
// Registration from the first page, the phone check that follows it, password
// recovery by national code and recording a missing mobile number. All of it
// lives in the popup "KelvoRegistry" at place 800; the page collects the
// inputs and sends the commands below.

#include <optional>
#include <string>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TSession;

// What the registration form carries between its pages.
struct TRegistrationValues {
  std::string SName, LName, PNumber, Mcode, Rol, City, Schlcode;
};

// The school that a school code names, as the summary and the school-code
// panel show it; nothing for an unknown code.
struct TSchoolOfCode {
  std::string Name, Level, Id;
};
std::optional<TSchoolOfCode> SchoolOfCode(TMemTable& classes);

// ---- builders (pure) ----
std::string KelvoRegisterCreate(const TRegistrationValues& v);
std::string KelvoRegisterCheckInfoPageCreate(const TRegistrationValues& v,
                                             const std::optional<TSchoolOfCode>& school);
// The class select of a student with a school (nothing for anyone else).
Html RegisterClassCard(TMemTable& classes);
// The school row of the summary and the school-code panel: green with the
// school in the hidden fields, red without one.
Html SchoolRow(const std::optional<TSchoolOfCode>& school, const std::string& unknownTail);
std::string KelvoVerifyPageCreate(std::int64_t userId, const std::string& phone,
                                  const std::string& expectedCode, bool UpdatePassFlag);
std::string GetCodeMelliPageHtmlCreate();
std::string GetPhoneNumberPageHtmlCreate(const std::string& UId, int mode);
// The registration role's name, "" for a role not offered at registration.
std::string RegistrationRoleName(int role);

// The final approval's value list, split at U+0006; nothing unless it holds
// exactly the six values the page writes.
std::optional<TRegistrationValues> ReadRegistrationValues(const std::string& list);

class TRegistration : public TFeature {
 public:
  TRegistration(const TFeatureShell& shell, TSession& session);

  // Page handlers.
  void KelvoRegister();
  void KelvoRegisterGetSchlName(const std::string& SchlCode, int RgstRol);
  void KelvoRegisterCheckInfoCall(bool EditModeFlag, const std::string& RgstSName,
                                  const std::string& RgstLName, const std::string& RgstPNumber,
                                  const std::string& RgstMcode, const std::string& RgstRol,
                                  const std::string& RgstCity, const std::string& RgstSchlcode);
  void KelvoRegisterEditMod();
  void KelvoRegisterGetParam(int RgstClassId, int RgstSchlId);
  void KelvoRegisterInsert(const std::string& RgstSName, const std::string& RgstLName,
                           const std::string& RgstPNumber, const std::string& RgstMcode,
                           const std::string& RgstRol, const std::string& RgstCity,
                           const std::string& RgstSchlId, const std::string& RgstClassId);
  void GetKelvoVerifyCode(const std::string& UId, const std::string& UserPhoneNumber,
                          int UpdatePassFlag);
  void KelvoRgstLogin(const std::string& pass);
  void KelvoGetPassWordpage();
  void SendSMSKelvoVerifyCode(const std::string& CodeMelli);
  bool PhoneNumberCheck();
  void KelvoInPhoneNumberPage(const std::string& UId);
  void KelvoRgstEditPhoneNumber(const std::string& UId);
  void InPhoneNumber(const std::string& PhoneNumber, const std::string& Uid);

  void SignOut() override;

 private:
  void RegisterCommands();
  void OpenRegistry(const std::string& title);
  void DrawVerifyPage(const std::string& phone, const std::string& expectedCode,
                      bool UpdatePassFlag);
  void DrawPhonePage(const std::string& UId, int mode);

  TMainForm& form_;
  TNavigation& navigation_;
  TSession& session_;
  TRegistrationValues values_;
  // The classes of the school code typed last; a table of its own, so that a
  // signed-in teacher's class list never turns into another school's.
  TMemTable classes_;
};

}  // namespace kelvo
