#pragma once
// The profile tab: the signed-in user's details and picture, the edit form
// in the shared popup, the picture change, the identity tag the side panel
// leads to, and the picture shown for the chosen child.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Features.h"

namespace kelvo {

class TMainForm;
class TMemTable;

// What the profile view shows, read from the login row, the profile answer
// and the sign-in; text as stored, the builder escapes it.
struct TProfileView {
  std::string UserID, picture, UserSname, UserLname, roleName, UserMeliCode;
  std::string StudentFatherName, UserNCode, TeacherFild, StudentClassName, schlName, Address;
  std::string UserMobileNumber, UserTelNumber;
  int role = 0;
};

// The edit form's inputs, in the order the page sends their values.
enum TProfileField : int {
  kFname,
  kLname,
  kFathername,
  kTeacherPcode,
  kTeachField,
  kEmpNCode,
  kAddrCity,
  kAddrStreet1,
  kAddrstreet2,
  kAddrAlley,
  kAddrFloor,
  kAddrHouseNumber,
  kAddrTelNumber,
  kAddrMobNumber,
  kProfileFieldCount
};
using TProfileValues = std::array<std::string, kProfileFieldCount>;

// ---- builders (pure) ----
// City, streets, alley, then the house number and floor with their words.
std::string ProfileAddress(TMemTable& profile);
std::string ProfileViewHtml(const TProfileView& v);
// The form's current values: names from the login row, the rest from the
// profile answer.
TProfileValues ProfileFormValues(TMemTable& login, TMemTable& profile);
std::string EditProfileForm(int role, const TProfileValues& values);
// What "ProfileEdit" receives: an empty word becomes "-", an empty code or
// number "0", an empty address word a blank; digits of codes and numbers in
// ASCII.
TProfileValues ProfileValuesToSend(TProfileValues typed);
// Pictures a user may choose: by the extension of the chosen file.
bool IsPictureFile(const std::string& path);

class TProfile : public TFeature {
 public:
  explicit TProfile(const TFeatureShell& shell);

  // Sections and page handlers under the system's names.
  void ProfileValue(int istr);
  void CreatePanelProfile();
  void EditProfileValue(const std::string& Fname, const std::string& Lname,
                        const std::string& Fathername, const std::string& TeacherPcode,
                        const std::string& TeachField, const std::string& EmpNCode,
                        const std::string& AddrCity, const std::string& AddrStreet1,
                        const std::string& Addrstreet2, const std::string& AddrAlley,
                        const std::string& AddrFloor, const std::string& AddrHouseNumber,
                        const std::string& AddrTelNumber, const std::string& AddrMobNumber);
  void getTag(const std::string& ID, int Rool, const std::string& StudentUserId);
  void TagId(const std::string& tagid);
  void SetParenImage(const std::string& PicName);
  // The camera link of the profile view: the desktop's file chooser, then
  // the upload and the new name on the server.
  void ChangeProfilePicture();

  void SignOut() override;

  // Profile values of the signed-in account (the system's field names).
  std::string UserTelNumber, UserMobileNumber, Address, TeacherFild, UserNCode;
  std::string StudentFatherName, StudentClassName;

 private:
  void KeepValues(TMemTable& profile);
  // The home card's and the side panel's pictures.
  std::vector<std::string> PictureIds() const;
  void ShowPicture(const std::string& source);
  void PictureChosen(const std::string& path);
  void PictureUploaded(std::int64_t userId, const std::string& name);
  void SetLoginColumn(const std::string& column, const std::string& value);

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // The file chooser answers later; a feature gone by then hears nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvo
