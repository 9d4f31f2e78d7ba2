#pragma once
// Pre-registration of a parent's children for the coming school year: the
// children pre-registered, those not yet, and a five-step wizard (the
// student, the father, the mother, the school's terms, the payment receipt).
// The wizard keeps its position only in the commands it writes (child id,
// registration id, flag, step); the server keeps the data, and its
// registration id carries a new child from step to step.

#include <functional>
#include <string>
#include <vector>

#include "app/AttachmentUpload.h"
#include "app/Features.h"
#include "net/MemTable.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TNavigation;

inline constexpr int kEnrolmentSteps = 5;
inline constexpr int kNewChildFlag = 3;

struct TChildRow {
  std::string StdId;     // -1 for a new child
  std::string StdRgsId;  // -1 when none
  int SabtNamFlag = 0;   // 1 pre-registered, 0 not yet
  std::string Name;      // stdSname + " " + stdLname
};

// The birth certificate serial "letter/two six" in its three inputs.
struct TSerialParts {
  std::string Letter, TwoDigits, SixDigits;
};
TSerialParts SplitSerial(const std::string& serial);

// The page joins a step's values with "%"; inside a value "\" is written
// "\\" and "%" is written "\%", so typed text holding "%" stays one value.
std::vector<std::string> SplitStepValues(const std::string& joined);

std::vector<TChildRow> ReadChildRows(TMemTable& table);

// Builders (pure).
// A child whose ids are no numbers (nor empty for none) is left out.
Html SalTStdListCreate(const std::vector<TChildRow>& rows);
Html SabtNamSalTSegmentedBtnCreate(int StdId, int StdRgsId, int flag, int Step);
// The step's form; step 1 lists the grades of table (ClassLev, Classlevel).
Html SabtNamSalTStepCreate(int StdId, int StdRgsId, int flag, int Step, TMemTable& table);

class TEnrolment : public TFeature {
 public:
  explicit TEnrolment(const TFeatureShell& shell);

  // Sections.
  void DrowSalTList();
  void DrowSalStdTList();

  // Page handlers.
  void SalTStdListClick(int StdId, int StdRgsId, int Stflag, int Step);
  void SabtNamSalTSInsert(const std::string& Str, int StdId, int StdRgsId, int Stflag, int Step);
  void SabtNamSalTSteps(int Step) { (void)Step; }

  void SignOut() override;

 private:
  void SabtNamSalTCreate(int StdId, int StdRgsId, int flag, int Step, TMemTable& table);
  void FillStep(int Step, TMemTable& table);
  void SaveStep(int StdId, int StdRgsId, int Stflag, int Step, const std::vector<std::string>& v,
                const std::string& fileName);
  void CloseWizard();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // The save of step 5 waits for its receipt to reach the file server.
  TAttachmentUpload receipt_;
};

}  // namespace kelvo
