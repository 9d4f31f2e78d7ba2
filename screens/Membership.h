#pragma once
// Joining a school by the code it gave out, and the manager's approval of the
// people who registered for the school. Both live in "panel-popup" at the
// side panel's place 52.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;

// One registered user of the approval list.
struct TRegisteredUser {
  std::string UserId, Sname, Lname, NationalCode;
  int Rol = 0;
  bool Approved = false;
};
std::vector<TRegisteredUser> ReadRegisteredUsers(TMemTable& table);

// ---- builders (pure) ----
std::string CreatePanelSchoolCode();
// The detail under the code: the school and, with one, its classes.
std::string CreatePanelSchoolCodeDetail(TMemTable& classes, int CurentUser);
std::string RgstedUsersCreate(const std::vector<TRegisteredUser>& users);
// The label and button of one user, redrawn after a change.
Html RgstedUserLabel(bool approved);
Html RgstedUserButton(std::int64_t userId, int role, bool approved);
// The approval list's role name: teachers, students, deputies and drivers.
std::string RgstedUserRoleName(int role);

class TMembership : public TFeature {
 public:
  explicit TMembership(const TFeatureShell& shell);

  // Page handlers.
  void KelvoRegisterSchoolCode();
  void KelvoRegisterSabtCodeSchoolGetInfo(const std::string& SchlCode);
  void KelvoRegisterSabtCodeSchool(const std::string& SchlCode, const std::string& ClassId);
  void SelectNotRgstedUser();
  void UserRgstFlagChange(const std::string& RUserId, const std::string& RUserRol,
                          const std::string& RgstFlag);

  void SignOut() override;

 private:
  void OpenPanel(const std::string& title);

  TMainForm& form_;
  TNavigation& navigation_;
  // The classes of the code typed last: a table of its own, so that a
  // teacher's class list never turns into another school's.
  TMemTable classes_;
};

}  // namespace kelvo
