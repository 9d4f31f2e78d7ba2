#pragma once
// Announcements and events: the list every role sees on the announcement
// tile, and the manager's form to publish, edit and delete an announcement
// with its audience, date and attachment.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "web/RowPages.h"

namespace kelvo {

class TMainForm;
class TMemTable;
class TNavigation;

// The audience's text for a code; empty for a code that names no audience.
std::string EventGetRLtype(int RLtype);
// The radio of the form that stands for an audience code; empty for none.
std::string EventAudienceRadio(int RLtype);

// An announcement's text as a card shows it: carriage returns dropped, line
// feeds as "<br>", the text escaped and its addresses made links.
std::string EventCardText(std::string_view text);
// The row's RLdate as "yyyy/mm/dd"; "0000/00/00" when it is no number.
std::string EventDate(const TMemTable& row);
// Whether an attachment is shown as a picture (by its extension); other
// files get a link that opens them.
bool IsEventPicture(std::string_view name);

// The picture source for an attachment shown in element PicId (the form's
// PicIsExist in the client).
using TEventPicSource =
    std::function<std::string(const std::string& Pic, const std::string& PicId)>;

// The list's markup: one card per element of the long-text array, the text
// from the array and every other column from the table's row in step. Staff
// cards carry the audience and the edit and delete links. An array that
// does not parse gives no cards. Through pages (when given) a page of cards
// at a time.
std::string CreateEvent(TMemTable& MemTabel, const std::string& jsMatnBoland, bool staff,
                        TEventPicSource pic, TRowPages* pages = nullptr);
// The empty form for a new announcement.
std::string NewEventForm();

// The form's values as the page hands them over: audience, title, text,
// date and, for an edit, the attachment shown in the form.
struct TEventValues {
  std::string Audience;
  std::string Title;
  std::string Description;
  std::string Date;
  std::string EventFileName;
};
// The value list split at U+0006; nothing unless it holds exactly 4 values
// (record) or 5 (update).
std::optional<TEventValues> ReadEventValues(const std::string& list, bool update);

class TAnnouncements : public TFeature {
 public:
  explicit TAnnouncements(const TFeatureShell& shell);

  // The announcements of the list in front.
  TMemTable TmpMemTable;

  // Page builders.
  void DrowEvent(int UserId);
  bool CreateNewEvent();

  // Page handlers.
  void EventGetParamSabtorEdit(int SabtorEditFlag);
  std::string SabteEtelaiye(const std::string& Audience, const std::string& Title,
                            const std::string& Description, const std::string& Date);
  std::string UpdateEtelaiye(const std::string& Audience, const std::string& Title,
                             const std::string& Description, const std::string& Date,
                             const std::string& EventFileName);
  std::string EditReleas(const std::string& RLid);
  std::string DeleteReleas(const std::string& RLid);

  void SignOut() override;
  void ClassOrChildChanged() override;

  // The announcement result text last drawn (a JSON array), kept whole: the
  // long texts are read from it, never from the table.
  std::string jsMatnBoland;

 private:
  void RegisterHandlers();
  void RegisterPlaces();
  bool IsStaff() const;
  void ShowList(std::string result);
  // The attachment name for a record or update: a new one for a chosen file.
  std::string NewAttachmentName() const;
  void UploadChosen(const std::string& name);

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  // The announcement the edit form was opened for, fixed when it opens, so
  // that the update goes to it whatever the shared table's cursor does.
  std::string editId_;
  TRowPages pages_;
};

}  // namespace kelvo
