/*
 * Runs the chat tab and its conversation popup: DrowChat fills the tab with the user's
 * conversations, and ListClick opens one, loads its history and draws it in windows through
 * DrawMessages, which shown_ keeps from drawing any message twice. Typed texts are written to the
 * on-disk unsent_ store before they are sent, and go one at a time: sending_ holds the text on its
 * way, and SendText, TextStored, TextNotStored and SendWaiting pass the turn along, splitting long
 * texts into pieces. Files are uploaded under a temporary bubble number kept in fileSends_; the
 * ClaimTransfer hook sends their progress to OnProgress and their end to OnUploadDone, and
 * SendFileRecord then stores the message. Every conversation request carries the conversation_
 * token, which ListClick replaces and ForgetConversation resets, and each answer checks
 * ShowsConversation before it touches the page.
 */
#include "messaging/Chat.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <tuple>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "net/ApiRequester.h"
#include "net/BufferTable.h"
#include "net/RowId.h"
#include "screens/Fab.h"
#include "screens/ScreenText.h"
#include "screens/Segments.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/FrameWork7Functions.h"
#include "web/FrameWork7HtmlCreate.h"
#include "web/PageCommand.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

// The popup ListClick opens for a conversation and CloseConversation closes again.
constexpr std::string_view kChatPopup = "my-popup";
// The text box of the conversation: ReadMessage reads it by script, and the sending steps clear it
// or refill it with the unsent rest.
constexpr std::string_view kMessageArea = "message-area";
constexpr const char* kHistoryFailed = "ارتباط با سرور برقرار نشد.";
constexpr const char* kDeleteText = "حذف";
constexpr const char* kTextNotStoredDialog = "لطفا دوباره تلاش نمایید.";
constexpr const char* kTextNotSentToast = "پیام ارسال نشد. لطفا دوباره تلاش نمایید.";
constexpr const char* kDeleteEmptyDialog = "دوباره تلاش نمایید.";
constexpr const char* kDeleteFailedDialog = "اتصال به اینترنت خود را بررسی نمایید.";
constexpr const char* kViewFile = "مشاهده فایل";
constexpr const char* kDownloadFile = "دانلود فایل";
constexpr const char* kTryAgain = "تلاش مجدد";
constexpr const char* kSendAgain = "ارسال مجدد";
constexpr const char* kCancelSend = "لغو ارسال";
constexpr const char* kNotSent = "ارسال نشد";
constexpr const char* kWaitsToSend = "در انتظار اتصال";
constexpr const char* kTextWaitsToast =
    "اتصال برقرار نیست؛ پیام پس از اتصال ارسال می‌شود.";
// The temporary numbers of file bubbles, until the server numbers the message.
constexpr int kMaxFileNumber = 99;
// The bottom tab of the chat, as the form counts its tabs.
constexpr int kChatTabPlace = 3;
constexpr std::string_view kChatTabContent = "tab-3";
constexpr std::string_view kConversationContent = "ShowMessages";

// Length in bytes of the UTF-8 sequence that starts with lead; 1 for a byte
// that starts none, so broken text still moves on.
std::size_t SequenceLength(unsigned char lead) {
  // Lead bytes 0xF0–0xF4 start four-byte sequences, 0xE0–0xEF three and 0xC2–0xDF two. ASCII,
  // continuation bytes 0x80–0xBF, 0xC0, 0xC1 and 0xF5–0xFF all count as one byte.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Built from the same "Gg/" prefix CreateFileMessage gives the gauge element, with "#" in front to
// select it by id.
std::string GaugeSelector(int MsgId) {
  return "#Gg/" + std::to_string(MsgId);
}

// The link under a file's name: what can be done with it now.
Html FileLink(std::string_view command, int MsgId, std::string_view text) {
  // A small link button whose action runs the named page command with the message number as its
  // only argument.
  return ButtonHtml({.kind = ButtonKind::Link,
                     .label = std::string(text),
                     .action = Action::Command(command, {MsgId}),
                     .small = true});
}

// Always bound to MessageDownloadFile, which opens a local copy or fetches the file, whatever the
// text says.
std::string ViewFileLink(int MsgId, const char* text) {
  return FileLink("MessageDownloadFile", MsgId, text).Str();
}

// A sent file's state beside its footer: waiting, or failed and to retry.
std::string FooterIcon(int number, std::string_view icon) {
  // The id MessageFooterIcon<number> is what SetChatAlink and MessagReSendFile later refill with
  // another icon name or empty.
  return Element("i")
      .Class("f7-icons kv-chat-state")
      .Id("MessageFooterIcon" + std::to_string(number))
      .Attr("aria-hidden", "true")
      .Add(icon)
      .Done()
      .Str();
}

// Only the last part of the path is shown in the bubble: "a/b/c.pdf" gives "c.pdf".
std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

// Counts UTF-16 code units, not bytes, and cuts only between whole characters. With maxUnits 3 and
// the text "ab" followed by one four-byte emoji, a and b take 2 units and the emoji needs 2 more,
// so the piece is "ab" and the rest is the emoji.
std::pair<std::string, std::string> SplitChatPiece(std::string_view text, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The min keeps a sequence cut short at the end of the text from stepping past its size; its
    // leftover bytes count as one character.
    const std::size_t len =
        std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    // A four-byte character is a surrogate pair: two units, kept together.
    const std::size_t need = len == 4 ? 2 : 1;
    // Stopping here means a character that would pass the limit goes whole into the rest.
    if (units + need > maxUnits) break;
    units += need;
    i += len;
  }
  return {std::string(text.substr(0, i)), std::string(text.substr(i))};
}

// True for an empty text and for one of ASCII whitespace only; other kinds of space count as
// content.
bool IsBlankMessage(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

std::string AttributeScriptString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\u0022";
        break;
      case '\'':
        out += "\\u0027";
        break;
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string ChatTimeText(const std::string& MsgDate, const std::string& MsgTime) {
  const auto digits = [](const std::string& text, int width) {
    // atoll reads text that is not a number as 0, and max turns a negative number into 0, before
    // the number is left-padded with zeros to the width.
    std::string n = std::to_string(std::max<std::int64_t>(0, std::atoll(text.c_str())));
    return n.size() < static_cast<std::size_t>(width) ? std::string(width - n.size(), '0') + n : n;
  };
  // The server keeps both in the Gregorian calendar: yyyymmdd and hhmmss.
  const std::string d = digits(MsgDate, 8), t = digits(MsgTime, 6);
  if (d.size() != 8 || t.size() != 6) return "";
  const std::string gregorian = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " +
                                t.substr(0, 2) + ":" + t.substr(2, 2);
  // No date at all rather than the server's calendar shown as if it were ours.
  const std::string shamsi = ShamsiDateTimeOf(gregorian);
  // ShamsiDateTimeOf handing back its input unchanged is taken as a failed conversion, and the
  // footer then shows no time.
  return shamsi == gregorian ? "" : shamsi;
}

// Only the user's own messages (ReceiverFlag false) get ticks and the delete button: one tick
// while MsgStatuse is anything but 1, two when it is 1. A received message's footer holds only its
// time.
std::string CreateMessagefooter(std::int64_t MsgId, bool ReceiverFlag, std::int32_t MsgStatuse,
                                const std::string& MsgTime, const std::string& MsgDate) {
  Element footer("div");
  footer.Class("kv-chat-footer");
  if (!ReceiverFlag) {
    const bool read = MsgStatuse == 1;
    footer.Child(Element("span")
                     .Class("kv-chat-ticks")
                     .Attr("title", read ? "خوانده شد" : "ارسال شد")
                     .Attr("aria-label", read ? "خوانده شد" : "ارسال شد")
                     .Add(read ? "✓✓" : "✓"));
  }
  footer.Child(Element("span").Class("kv-chat-time kv-ltr").Add(ChatTimeText(MsgDate, MsgTime)));
  if (!ReceiverFlag)
    footer.Child(
        IconButton("delete", "حذف", Action::Page("DeleteMessage", {MsgId}), {}, ButtonKind::Link));
  return footer.Done().Str();
}

std::string CreateFileMessage(std::int64_t MsgId, const std::string& FileName, bool isLocal,
                              Tf7Gauge& gauge) {
  const int id = static_cast<int>(MsgId);
  // The gauge is reset first so no field of an earlier use stays in it. The caller must run
  // GaugeCreate with it once this HTML is in the page.
  gauge = Tf7Gauge{};
  gauge.AId = "Gg/" + std::to_string(MsgId);
  // A file already on the device shows a full gauge, and one still to fetch an empty one.
  gauge.Avalue = isLocal ? "1" : "0";
  gauge.Asize = "60";
  gauge.AborderWidth = "3";
  gauge.AvalueText = "📄";
  // The gauge draws in its element's colour: the design's, set by its class.
  gauge.AborderColor = "currentColor";
  gauge.AvalueTextColor = "currentColor";
  gauge.AvalueFontSize = "20";
  // The bubble's ids are derived from MsgId: Gg/<id> for the gauge, FileName<id> for the name and
  // Alink<id> for the link holder that SetChatAlink later replaces.
  return Element("div")
      .Class("kv-chat-file")
      .Children({
          Element("div")
              .Id(gauge.AId)
              .Class("gauge kv-file-gauge")
              .Attr("role", "button")
              .Attr("aria-label", isLocal ? kViewFile : kDownloadFile)
              .On("click", Action::Command("MessageDownloadFile", {id})),
          Element("div")
              .Class("kv-chat-file-text")
              .Children({
                  Element("div")
                      .Class("kv-chat-file-name")
                      .Id("FileName" + std::to_string(MsgId))
                      .Add(FileName),
                  Element("div")
                      .Id("Alink" + std::to_string(MsgId))
                      .Child(
                          FileLink("MessageDownloadFile", id, isLocal ? kViewFile : kDownloadFile)),
              }),
      })
      .Done()
      .Str();
}

std::string CreateHistoryChat(
    const TMemTable& t,
    const std::function<std::string(const std::string&, const std::string&)>& picture) {
  std::vector<ListRow> rows;
  // Rows whose UserId IdOf cannot read are skipped. A negative or non-numeric unread count reads
  // as 0.
  for (const auto& row : t.AllRows()) {
    const auto user = IdOf(t, row, "UserId", "CreateHistoryChat");
    if (!user) continue;
    const std::string userId = std::to_string(*user);
    const std::int64_t unread =
        std::max<std::int64_t>(0, std::atoll(t.ValueIn(row, "unread").AsString().c_str()));
    const std::string imgId = "img-" + userId;
    // The badge span is always there, with the id ChatBadg-<user>, so LoadHistory can empty it. It
    // holds a badge only when there are unread messages.
    Element badge("span");
    badge.Id("ChatBadg-" + userId);
    if (unread > 0) badge.Child(Badge(std::to_string(unread)));
    rows.push_back({.title = t.ValueIn(row, "UserSname").AsString() + " " +
                             t.ValueIn(row, "UserLname").AsString(),
                    .picture = picture(t.ValueIn(row, "UserPic").AsString(), imgId),
                    .pictureId = imgId,
                    .onTap = Action::Command("ListClick", {*user, static_cast<int>(unread)}),
                    .trailing = badge});
  }
  return List(rows, {.id = "ChatConversations", .media = true}).Str();
}

const TMemTable::Row* FindContactRow(const TMemTable& list, const std::string& contactId) {
  // Compares the decimal text of UserId, so "007" never matches the id 7. The first matching row
  // wins, and the pointer is valid only while the table is unchanged.
  for (const auto& row : list.AllRows())
    if (std::to_string(list.ValueIn(row, "UserId").AsInteger()) == contactId) return &row;
  return nullptr;
}

std::string ContactRowName(const TMemTable& list, const TMemTable::Row& row) {
  return list.ValueIn(row, "UserSname").AsString() + " " +
         list.ValueIn(row, "UserLname").AsString();
}

// Joins the body, direction, footer and id with '|', ending with one more '|'. A '|' inside the
// body or footer becomes &#124;, so splitting on '|' keeps the fields in line: body "a|b" with id
// 12 gives "a&#124;b|<dir>|<footer>|12|". The direction and id are not escaped.
std::string MessageGroup(const std::string& body, std::string_view direction,
                         const std::string& footer, std::int64_t MsgId) {
  const auto field = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("&#124;") : std::string(1, c);
    return out;
  };
  return field(body) + "|" + std::string(direction) + "|" + field(footer) + "|" +
         std::to_string(MsgId) + "|";
}

// ---- the feature ----

TChat::TChat(const TFeatureShell& shell, TSegments& segments)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      files_(shell.Files),
      segments_(segments),
      unsent_([this] { return BufferPath(form_.Config().DataFolder(), kUnsentTextsFile); }) {
  // Each name is a page command, so page actions built with Action::Command reach these methods by
  // name.
  CommandTable& c = form_.Commands();
  c.Register("ListClick", this, &TChat::ListClick);
  c.Register("ReadMessage", this, &TChat::ReadMessage);
  c.Register("ChatInsert", this, &TChat::ChatInsert);
  c.Register("DeleteMessage", this, &TChat::DeleteMessage);
  c.Register("ChatSendFile", this, &TChat::ChatSendFile);
  c.Register("ChatTimerExit", this, &TChat::ChatTimerExit);
  c.Register("MessageDownloadFile", this, &TChat::MessageDownloadFile);
  c.Register("MessagReSendFile", this, &TChat::MessagReSendFile);
  c.Register("MessageCancelSendFile", this, &TChat::MessageCancelSendFile);
  c.Register("ChatResendText", this, &TChat::ChatResendText);
  c.Register("ChatDeleteText", this, &TChat::ChatDeleteText);
  c.Register("ChatLoadEarlier", this, &TChat::ChatLoadEarlier);
  form_.Sections.Set("DrowChat", [this](const TSectionArgs& a) {
    // The section's arguments are the tab index and the user whose conversations are listed.
    DrowChat(CommandArgToInt(a.at(0)), std::atoll(a.at(1).c_str()));
  });
  navigation_.SetBackAction({kPlaceConversation}, [this](const BackStep&) { CloseConversation(); });
  // The file chosen in the conversation goes once the user confirms it.
  navigation_.SetConfirmAction(kPlaceConversation,
                               [this](const std::string&) { ChatSendFile(files_.FileNameTemp); });
  // Returns true when the chat takes the report. It takes every report while the conversation is
  // on top, and otherwise only an upload whose place is a bubble number in fileSends_ with the
  // same remote name.
  files_.ClaimTransfer = [this](const TFileTransfer::TransferReport& r) {
    // An upload the chat started is its own even after the conversation was
    // left: its end still records the message.
    const auto send = fileSends_.find(r.place);
    const bool ownUpload =
        r.mode == TWorkMode::wmWrite && send != fileSends_.end() && send->second.remote == r.field;
    if (navigation_.Top() != kPlaceConversation && !ownUpload) return false;
    // Only a finished upload records its message. Downloads, progress and failures all go to
    // OnProgress for the gauge and links.
    if (r.progress == kFtpThreadEnded && r.mode == TWorkMode::wmWrite)
      OnUploadDone(r.field, r.place);
    else
      OnProgress(r.field, r.place, r.progress, r.mode);
    return true;
  };
  // Picking a file only asks for confirmation; the confirm action registered above then sends
  // files_.FileNameTemp.
  files_.SetChosenAction(kPlaceConversation, [this](const std::string& shown) {
    form_.Functions.ConfirmDialog("آیا از ارسال فایل " + shown + " اطمینان دارید؟",
                                  kPlaceConversation, "0");
  });
}

TChat::~TChat() {
  // The transfer hook is cleared so no later report calls into this object, and alive_ is set to
  // false so ReadMessage's pending script callback does nothing.
  files_.ClaimTransfer = nullptr;
  *alive_ = false;
}

bool TChat::ShowsConversation(const std::string& contactId) const {
  // An empty contact never matches, so answers that arrive after ForgetConversation leave the page
  // alone.
  return !contactId.empty() && contactId == contactId_ && navigation_.Top() == kPlaceConversation;
}

TChat::ContactChip TChat::ContactChip::Of(const TMemTable& list, const TMemTable::Row& row) {
  return {ContactRowName(list, row), list.ValueIn(row, "UserPic").AsString()};
}

std::optional<TChat::ContactChip> TChat::FindContact(const std::string& contactId) const {
  const TSegments& s = segments_;
  // Searched in this order: the loaded conversations, then the three contact tables. The first
  // table holding the contact gives the name and picture.
  for (const TMemTable* list : {&conversations_, &s.MessageContact1MemTable,
                                &s.MessageContact2MemTable, &s.MessageContact3MemTable}) {
    if (const TMemTable::Row* row = FindContactRow(*list, contactId))
      return ContactChip::Of(*list, *row);
  }
  return std::nullopt;
}

std::string TChat::ContactName(const std::string& contactId) const {
  const auto contact = FindContact(contactId);
  return contact ? contact->name : std::string();
}

bool TChat::ShowsTab(const std::vector<int>& asked) const {
  // The stack as it stood when the request was made (asked) must equal the stack now. A
  // conversation opened on top since then is dropped from the comparison unless asked also ended
  // with it. With asked [A] and now [A, conversation], popping gives [A] and the list is still
  // drawn under the popup.
  if (form_.CurentPlace != kChatTabPlace) return false;
  std::vector<int> now = form_.Stack.Codes();
  if (!now.empty() && now.back() == kPlaceConversation &&
      (asked.empty() || asked.back() != kPlaceConversation))
    now.pop_back();
  return now == asked;
}

void TChat::DrowChat(int AIndex, std::int64_t UserId) {
  const std::vector<int> asked = form_.Stack.Codes();
  // Each load gets a new token for its request, and the stack is taken now for ShowsTab to compare
  // against later.
  tabLoad_ = std::make_shared<const int>(0);
  form_.Requester.Request({"TotalMessageList", {{"ID", std::to_string(UserId)}}, kKindOp})
      .Into(conversations_)
      .Guard(tabLoad_)
      .OnEmpty([this, AIndex, asked] {
        // The old list is emptied even when the tab is no longer shown, so FindContact does not
        // find stale rows.
        conversations_.EmptyDataSet();
        if (!ShowsTab(asked)) return;
        // Nobody to talk with yet: the contacts to start a conversation with.
        segments_.DrowList(SetSegmentActiv(AIndex, 1, 1), 1);
      })
      .OnRows([this, AIndex, asked](TMemTable& t) {
        if (!ShowsTab(asked)) return;
        form_.Functions.SimpleJsRun("پیام", "navbar-title");
        const auto picture = [this](const std::string& pic, const std::string& id) {
          return files_.PictureFor(pic, id);
        };
        form_.Functions.JsRun(CreateHistoryChat(t, picture) + SetFab(AIndex, 1),
                              std::string(kChatTabContent), false, true);
      })
      .OnFail([this, AIndex, asked] {
        if (!ShowsTab(asked)) return;
        form_.Functions.SimpleJsRun("پیام", "navbar-title");
        const std::string place = "ChatLoadFailed";
        // An empty placeholder is drawn first so the connection card has its element to fill; the
        // card's retry taps the chat tab again.
        form_.Functions.JsRun(Element("div").Id(place).Done().Str() + SetFab(AIndex, 1),
                              std::string(kChatTabContent), false, true);
        form_.Functions.CardConnectproblemCreate(std::string(kConnectionFailedDialog), place,
                                                 Action::Command("TabPageClick", {kChatTabPlace}));
      })
      .Send();
}

std::string TChat::ListClick(const std::string& ContactId, int unread) {
  // The order matters: the previous conversation's state is forgotten before the new contact is
  // set, and the new token makes this conversation's requests differ from the old ones.
  navigation_.PushUnlessOnTop(kPlaceConversation);
  form_.Functions.OpenPopUp(std::string(kChatPopup));
  ForgetConversation();
  contactId_ = ContactId;
  conversation_ = std::make_shared<const int>(0);
  form_.Functions.CallPage(PageCallText("ClearMessages", {}));
  contact_ = FindContact(ContactId);
  // A contact in none of the loaded lists is looked up on the server, while the history loads at
  // the same time.
  if (!contact_) LookUpContact(ContactId);
  LoadHistory(ContactId, unread);
  return "";
}

void TChat::LoadHistory(const std::string& contactId, int unread) {
  // Whatever the outcome, the kept unsent texts are drawn after the history, so they sit below it.
  form_.Requester
      .Request({"ChatHistorylist",
                {{"CurentID", std::to_string(form_.UserID)},
                 {"ContactID", contactId},
                 {"unread", std::to_string(unread)}},
                kKindOp})
      .Guard(conversation_)
      .OnEmpty([this, contactId] {
        if (!ShowsConversation(contactId)) return;
        ShowChip();
        ShowUnsent(contactId);
      })
      .OnRows([this, contactId](TMemTable& t) {
        // A conversation left or changed meanwhile keeps its own messages.
        if (!ShowsConversation(contactId)) return;
        // Empties this contact's unread badge in the conversation list.
        form_.Functions.SimpleJsRun("", "ChatBadg-" + contactId);
        ShowChip();
        // Only the latest window is drawn now; the rest waits in history_
        // until the user scrolls up to it.
        history_ = std::move(t);
        // historyDrawn_ counts the rows still waiting above what is drawn. It starts at the full
        // size, and DrawHistoryWindow draws the last window.
        historyDrawn_ = history_.AllRows().size();
        DrawHistoryWindow(false);
        ShowUnsent(contactId);
      })
      .OnFail([this, contactId, unread] {
        if (!ShowsConversation(contactId)) return;
        ShowChip();
        // The card stands where the history would; the texts kept unsent
        // still show under it, with their retries.
        form_.Functions.CardConnectproblemCreate(kHistoryFailed, std::string(kConversationContent),
                                                 Action::Command("ListClick", {contactId, unread}));
        ShowUnsent(contactId);
      })
      .Send();
}

// A conversation opened from a notification may be with someone no list
// loaded yet: the conversations list names everyone the user has written
// with.
void TChat::LookUpContact(const std::string& contactId) {
  // The table is shared so the OnRows callback keeps it alive until the answer comes.
  auto table = std::make_shared<TMemTable>();
  const auto found = [this, contactId](const TMemTable* list, const TMemTable::Row* row) {
    // An answer for a contact no longer open is dropped. No row, an empty answer or a failure each
    // give the unknown-contact name with no picture.
    if (contactId != contactId_) return;
    contact_ = row ? ContactChip::Of(*list, *row) : ContactChip{std::string(kUnknownContact), ""};
    if (ShowsConversation(contactId)) ShowChip();
  };
  form_.Requester.Request({"TotalMessageList", {{"ID", std::to_string(form_.UserID)}}, kKindOp})
      .Into(*table)
      .Guard(conversation_)
      .WithoutPreloader()
      .Quiet()
      .OnRows([table, contactId, found](TMemTable& t) { found(&t, FindContactRow(t, contactId)); })
      .OnEmpty([found] { found(nullptr, nullptr); })
      .OnFail([found] { found(nullptr, nullptr); })
      .Send();
}

void TChat::ShowChip() {
  if (contact_) SetChatChip(contact_->name, contact_->pic);
}

void TChat::SetChatChip(const std::string& AName, const std::string& APic) {
  // Replaces the content of the ChatChip element with a chip holding the contact's avatar and
  // name.
  form_.Functions.JsRun(
      Element("div")
          .Class("chip kv-chat-chip")
          .Children({
              Element("div").Class("chip-media").Child(Avatar(files_.PictureFor(APic, "0"), "")),
              Element("div").Class("chip-label").Add(AName),
          })
          .Done()
          .Str(),
      "ChatChip", false, false);
}

bool TChat::IsLocalCopy(const std::string& name) const {
  // Both are needed: a name of the local-copy kind, and a regular file at its local path. The
  // error_code overload turns filesystem errors into false instead of throwing.
  if (!IsLocalCopyName(name)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(files_.LocalPath(name), ec);
}

void TChat::CtrateChatMessages(const TMemTable& t) {
  // Draws every row of the table in order, skipping those shown_ already holds.
  DrawMessages(t, 0, t.AllRows().size(), false);
}

void TChat::ChatLoadEarlier() {
  // Does nothing when no conversation is open or the whole history is drawn.
  if (contactId_.empty() || historyDrawn_ == 0) return;
  DrawHistoryWindow(true);
}

void TChat::DrawHistoryWindow(bool earlier) {
  // Draws rows [new historyDrawn_, old historyDrawn_). With 45 rows and, say, a window of 20, the
  // first draw is rows 25–44, then 5–24, then 0–4, after which history_ is emptied.
  const std::size_t to = historyDrawn_;
  historyDrawn_ = to - std::min(to, kChatHistoryWindow);
  DrawMessages(history_, historyDrawn_, to, earlier);
  // Everything is drawn: the page holds the history now.
  if (historyDrawn_ == 0) history_ = TMemTable{};
}

void TChat::DrawMessages(const TMemTable& t, std::size_t from, std::size_t to, bool earlier) {
  struct Call {
    std::string batch;
    // The gauge of the file message that closes the call, made once its
    // bubble is in the page.
    std::optional<std::pair<int, Tf7Gauge>> gauge;
  };
  // Groups go to the page in calls of at most ten. A file message also ends its call, so its gauge
  // can be created right after the call that put its bubble in the page. Text, text, file, text
  // gives two calls: the first with three groups and the file's gauge, the second with one group.
  std::vector<Call> calls(1);
  int count = 0;
  const auto& rows = t.AllRows();
  for (std::size_t i = from; i < to && i < rows.size(); ++i) {
    const auto& row = rows[i];
    const std::int64_t id = t.ValueIn(row, "MsgId").AsInteger();
    // A message addressed to the user is drawn as received, with neither ticks nor delete.
    const bool received = t.ValueIn(row, "MsgReceiverId").AsInteger() == form_.UserID;
    const bool isFile = t.ValueIn(row, "MsgType").AsInteger() == 1;
    // A message shown already (an answer and a poll crossing) is not doubled.
    if (!shown_.insert(id).second) continue;
    const std::string footer = CreateMessagefooter(
        id, received, static_cast<std::int32_t>(t.ValueIn(row, "MsgStatuse").AsInteger()),
        t.ValueIn(row, "MsgTime").AsString(), t.ValueIn(row, "MsgDate").AsString());
    Tf7Gauge gauge;
    std::string body;
    if (isFile) {
      const std::string name = t.ValueIn(row, "MsgFileLink").AsString();
      // The file's name is remembered under its message number so MessageDownloadFile can find it.
      fileNames_[static_cast<int>(id)] = name;
      body = CreateFileMessage(id, name, IsLocalCopy(name), gauge);
    } else {
      body = convert(t.ValueIn(row, "MsgText").AsString());
    }
    const std::string_view direction = received ? kMessageReceivedDirection : kMessageSentDirection;
    calls.back().batch += MessageGroup(body, direction, footer, id);
    if (isFile) calls.back().gauge.emplace(static_cast<int>(id), gauge);
    // After the tenth group, or after any file, a fresh empty call is opened.
    if (++count == 10 || isFile) {
      calls.emplace_back();
      count = 0;
    }
  }
  // The last call is sent when it holds groups, or as the one empty call of
  // an empty table.
  if (count == 0 && (calls.size() > 1 || from < to)) calls.pop_back();
  // Earlier calls each go above what is there, so the latest of them first.
  if (earlier) std::reverse(calls.begin(), calls.end());
  TFunctions& f = form_.Functions;
  for (Call& call : calls) {
    // Drops the '|' that closes the last group of the batch.
    if (!call.batch.empty()) call.batch.pop_back();
    if (earlier)
      f.CallPage(PageCallText("AddAllMessageChat", {Quoted(call.batch), Bare(1)}));
    else
      f.CallPage(PageCallText("AddAllMessageChat", {Quoted(call.batch)}));
    if (call.gauge) GaugeCreate(f, GaugeSelector(call.gauge->first), call.gauge->second);
  }
}

// ---- sending ----

void TChat::ReadMessage() {
  // The page answers by callback, possibly after this object is gone. The copy of alive_ is
  // checked before the answer is used, and the text goes in as type 0 with no message number.
  auto alive = alive_;
  form_.Services().Page.RunScript("document.getElementById('message-area').value",
                                  [this, alive](const std::string& value) {
                                    if (*alive) ChatInsert(value, 0, -1);
                                  });
}

void TChat::ChatInsert(const std::string& iStr, int MsgType, int MsgId) {
  // Type 1 records an upload that has finished: iStr is the remote file name. The receiver kept
  // with the upload wins, so a file sent from a conversation since left still goes to its contact.
  if (MsgType == 1) {
    const auto send = fileSends_.find(MsgId);
    const std::string receiver = send != fileSends_.end() ? send->second.receiver : contactId_;
    if (!receiver.empty() && !iStr.empty()) SendFileRecord(receiver, iStr, MsgId);
    return;
  }
  // With no conversation open, or only whitespace typed, nothing happens and the text box keeps
  // its text.
  if (contactId_.empty() || IsBlankMessage(iStr)) return;
  // On disk before it leaves: whatever happens to the request or the
  // program, the text is either stored by the server or still here.
  const int number = unsent_.Add(form_.UserID, contactId_, iStr);
  // A text that is first in line while nothing else is on its way goes at once. Any other waits as
  // a bubble behind those before it.
  if (GoesNext(number)) return SendText(number, contactId_, iStr, TextSource::MessageArea);
  form_.Functions.JsRunSetInputValue("", std::string(kMessageArea), false);
  ShowUnsentBubble(number, iStr, false);
  SendWaiting();
}

bool TChat::GoesNext(int number) {
  // Texts go one at a time: this one may go only when nothing is on its way and the store names it
  // as the next waiting text.
  const auto next = unsent_.NextWaiting(form_.UserID);
  return sending_.empty() && next && next->Number == number;
}

void TChat::SendWaiting() {
  // Does nothing while a text is on its way. The text that finishes calls here again to pass the
  // turn on.
  if (!sending_.empty()) return;
  const auto next = unsent_.NextWaiting(form_.UserID);
  if (!next) return;
  SendText(next->Number, next->ContactId, next->MsgText, TextSource::Kept);
}

void TChat::ServerBack() {
  // A server answering again, or the school part being entered, starts the waiting texts.
  SendWaiting();
}

void TChat::SchoolEntered() {
  SendWaiting();
}

void TChat::SendText(int number, const std::string& receiver, const std::string& text,
                     TextSource source) {
  // A text deleted meanwhile is no longer in the store, so it is not sent.
  const auto kept = unsent_.Find(form_.UserID, number);
  if (!kept) return;
  // While the number is in sending_, the retry and delete commands and the two send checks above
  // all leave the text alone.
  sending_.insert(number);
  // Named copies, not a structured binding: lambdas below capture them.
  std::string piece, rest;
  // A long text goes piece by piece: only the first piece is sent now, and TextStored sends the
  // rest once this piece is stored. Each piece carries the kept text's SendId.
  std::tie(piece, rest) = SplitChatPiece(text);
  form_.Requester
      .Request({"MessageInsert",
                {{"MsgSenderId", std::to_string(form_.UserID)},
                 {"MsgReceiverId", receiver},
                 {"MsgType", "0"},
                 {"MsgFileLink", ""},
                 {"MsgText", piece},
                 {std::string(kClientSendIdField), kept->SendId}},
                kKindOp})
      // Nothing may give the wait up: a send given up would stay on its way
      // for good, and every text after it would wait behind it.
      .WithoutPreloader()
      .OnEmpty([this, number, receiver, text, source] {
        // An empty answer counts as a refusal.
        form_.Functions.Dialog(kTextNotStoredDialog);
        TextNotStored(number, receiver, text, source, Refusal::Refused);
      })
      .OnRows([this, number, receiver, piece, rest, text, source](TMemTable& t) {
        if (!TextStored(number, receiver, piece, rest, source, t))
          TextNotStored(number, receiver, text, source, Refusal::Refused);
      })
      .OnFail([this, number, receiver, text, source] {
        const auto& failure = form_.Functions.CurrentFailure();
        // Only a missing connection leaves the text waiting. Any other failure marks it refused.
        if (failure && failure->kind == FailureKind::NoConnection) {
          // Not the server's word: the text waits for it to answer again.
          if (source == TextSource::MessageArea) form_.Functions.Toast(kTextWaitsToast);
          // SendWaiting is not called here, so the line of texts stops until ServerBack or
          // SchoolEntered starts it again.
          return TextNotStored(number, receiver, text, source, Refusal::Unreached);
        }
        form_.Functions.Toast(kTextNotSentToast);
        TextNotStored(number, receiver, text, source, Refusal::Refused);
      })
      .Send();
}

bool TChat::TextStored(int number, const std::string& receiver, const std::string& piece,
                       const std::string& rest, TextSource source, const TMemTable& t) {
  TFunctions& f = form_.Functions;
  const MessageAnswer answer = ReadMessageAnswer(t, "ExecFuncFlag");
  ShowMessageAnswer(f, answer);
  f.SimpleJsRun("", "MessagePreloader");
  // A refused piece ends the text; nothing of the rest is sent.
  if (!answer.Success) return false;
  const std::int64_t id = t.AsInteger("MsgId");
  const bool showsArea = source == TextSource::MessageArea && ShowsConversation(receiver);
  if (ShowsConversation(receiver) && shown_.insert(id).second) {
    f.CallPage(PageCallText(
        "AddMessageChat",
        {Quoted(convert(piece)), Quoted(std::string(kMessageSentDirection)),
         Quoted(CreateMessagefooter(id, false, 0, t.AsString("MsgTime"), t.AsString("MsgDate"))),
         Bare(std::to_string(id))}));
  }
  if (!rest.empty()) {
    // Only what the server does not have yet is kept.
    unsent_.SetRest(number, rest);
    if (showsArea) f.JsRunSetInputValue(rest, std::string(kMessageArea), false);
    SendText(number, receiver, rest, source);
    return true;
  }
  unsent_.Remove(number);
  sending_.erase(number);
  // Only a kept text still has a waiting bubble here: ChatResendText removed the retried text's
  // bubble before sending, and a text from the text box never had one.
  if (source == TextSource::Kept) f.SimpleJsRun("", UnsentBubbleId(number));
  if (showsArea) {
    f.JsRunSetInputValue("", std::string(kMessageArea), false);
    // The text box is emptied and its height set back to 45 after a text sent from it.
    f.Setheight(std::string(kMessageArea), "45");
  }
  SendWaiting();
  return true;
}

void TChat::TextNotStored(int number, const std::string& receiver, const std::string& text,
                          TextSource source, Refusal refusal) {
  sending_.erase(number);
  const bool refused = refusal == Refusal::Refused;
  // A refused text is marked held on disk and shows as not sent until the user retries or deletes
  // it.
  if (refused) unsent_.SetHeld(number, true);
  // The text now stands in the conversation, with its retry; a waiting one
  // whose bubble shows stays as it is.
  if (ShowsConversation(receiver) && (source != TextSource::Kept || refused)) {
    if (source == TextSource::MessageArea)
      form_.Functions.JsRunSetInputValue("", std::string(kMessageArea), false);
    if (source == TextSource::Kept) form_.Functions.SimpleJsRun("", UnsentBubbleId(number));
    ShowUnsentBubble(number, text, refused);
  }
  // A refused text holds up none after it; while the server is out of reach
  // the rest wait too.
  if (refused) SendWaiting();
}

void TChat::ShowUnsent(const std::string& contactId) {
  // The text on its way is skipped: its bubble comes from TextStored or TextNotStored when its
  // answer arrives.
  for (const auto& text : unsent_.Of(form_.UserID, contactId))
    if (!sending_.count(text.Number)) ShowUnsentBubble(text.Number, text.MsgText, text.Held);
}

std::string TChat::UnsentBubbleId(int number) {
  return "Unsent" + std::to_string(number);
}

void TChat::ShowUnsentBubble(int number, const std::string& text, bool held) {
  // The footer shows the state (an error icon when held, a clock while waiting), a retry link and
  // a delete button. The bubble id Unsent<number> lets later steps remove it by emptying that
  // element.
  form_.Functions.CallPage(PageCallText(
      "AddMessageChat",
      {Quoted(convert(text)), Quoted(std::string(kMessageSentDirection)),
       Quoted(
           Element("div")
               .Class("kv-chat-footer kelvo-chat-unsent")
               .Children({
                   Element("span")
                       .Class(held ? "kv-chat-failed" : "kv-chat-failed kv-chat-waiting")
                       .Child(Icon(held ? "error_outline" : "schedule"))
                       .Add(held ? kNotSent : kWaitsToSend),
                   ButtonHtml({.kind = ButtonKind::Link,
                               .label = kTryAgain,
                               .action = Action::Command("ChatResendText", {number}),
                               .small = true}),
                   IconButton("delete", kDeleteText, Action::Command("ChatDeleteText", {number})),
               })
               .Done()
               .Str()),
       Quoted(UnsentBubbleId(number))}));
}

void TChat::ChatResendText(int Number) {
  const auto text = unsent_.Find(form_.UserID, Number);
  // Unknown texts and the one on its way are ignored. Otherwise the held mark is cleared and the
  // old bubble removed before the text is sent or redrawn.
  if (!text || sending_.count(Number)) return;
  unsent_.SetHeld(Number, false);
  form_.Functions.SimpleJsRun("", UnsentBubbleId(Number));
  if (GoesNext(Number))
    return SendText(Number, text->ContactId, text->MsgText, TextSource::Retried);
  // Texts made before it go first.
  ShowUnsentBubble(Number, text->MsgText, false);
  SendWaiting();
}

void TChat::ChatDeleteText(int Number) {
  // A text on its way cannot be deleted, since its answer will still remove it or redraw it.
  if (!unsent_.Find(form_.UserID, Number) || sending_.count(Number)) return;
  unsent_.Remove(Number);
  form_.Functions.SimpleJsRun("", UnsentBubbleId(Number));
}

void TChat::SendFileRecord(const std::string& receiver, const std::string& file, int MsgId) {
  // An empty answer, a refusal or a failure all show the send-again link, which runs ChatInsert
  // with the same remote name so only the message is stored again, not the file.
  const auto resend = [this, file, MsgId] { SetChatAlink(file, MsgId, -1, TWorkMode::wmWrite); };
  form_.Requester
      .Request({"MessageInsert",
                {{"MsgSenderId", std::to_string(form_.UserID)},
                 {"MsgReceiverId", receiver},
                 {"MsgType", "1"},
                 {"MsgFileLink", file},
                 {"MsgText", ""}},
                kKindOp})
      .OnEmpty(resend)
      .OnRows([this, file, MsgId, resend](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFuncFlag");
        ShowMessageAnswer(form_.Functions, answer);
        if (!answer.Success) return resend();
        // Once stored, the file is known by its remote name for downloads, and the upload entry is
        // dropped so its number can be used again.
        fileNames_[MsgId] = file;
        fileSends_.erase(MsgId);
        SetChatAlink(file, MsgId, kFtpThreadEnded, TWorkMode::wmWrite);
      })
      .OnFail(resend)
      .Send();
}

bool TChat::HistoryHolds(int number) const {
  // Only the rows not drawn yet are checked; every drawn row's id is already in shown_.
  const auto& rows = history_.AllRows();
  for (std::size_t i = 0; i < historyDrawn_ && i < rows.size(); ++i)
    if (history_.ValueIn(rows[i], "MsgId").AsInteger() == number) return true;
  return false;
}

int TChat::NewFileNumber() const {
  // Drawn from the numbers no bubble of this conversation uses, so that two
  // files never share their gauge and links.
  std::vector<int> free;
  // Server message ids are excluded too, since a small id could clash with a bubble number: the
  // gauge and link ids are built from both. When all 100 numbers 0–99 are in use, the result is
  // -1.
  for (int n = 0; n <= kMaxFileNumber; ++n)
    if (!shown_.count(n) && !fileSends_.count(n) && !fileNames_.count(n) && !HistoryHolds(n))
      free.push_back(n);
  if (free.empty()) return -1;
  // One generator per thread, seeded once from random_device; each call picks uniformly among the
  // free numbers.
  static thread_local std::mt19937 random{std::random_device{}()};
  return free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random)];
}

void TChat::ChatSendFile(const std::string& FileName) {
  if (contactId_.empty()) return;
  // Without a free number the file is not sent and a toast asks the user to try again.
  const int number = NewFileNumber();
  if (number < 0) {
    form_.Functions.Toast(kTryAgainToast);
    return;
  }
  TFunctions& f = form_.Functions;
  Tf7Gauge gauge;
  // The bubble shows first with a clock icon, a cancel link and an empty gauge. Its number is its
  // temporary message id until SendFileRecord stores the message.
  const std::string body = CreateFileMessage(number, FileNameOf(FileName), false, gauge);
  f.CallPage(
      PageCallText("AddMessageChat", {Quoted(body), Quoted(std::string(kMessageSentDirection)),
                                      Quoted(FooterIcon(number, "timer")), Bare(number)}));
  f.SimpleJsRun(FileLink("MessageCancelSendFile", number, kCancelSend).Str(),
                "Alink" + std::to_string(number));
  GaugeCreate(f, GaugeSelector(number), gauge);
  GaugeUpdate(f, GaugeSelector(number), 0);
  const std::string remote = files_.NewAttachmentName();
  // The receiver is fixed now, so the record goes to this contact even if another conversation is
  // open when the upload ends.
  fileSends_[number] = FileSend{remote, contactId_, false};
  files_.Upload("", FileName, remote, std::to_string(number));
}

void TChat::OnUploadDone(const std::string& field, int MsgId) {
  const auto send = fileSends_.find(MsgId);
  // A cancelled upload that still ran to its end is not recorded as a message.
  if (send != fileSends_.end() && send->second.cancelled) return;
  ChatInsert(field, 1, MsgId);
}

void TChat::OnProgress(const std::string& field, int MsgId, int code, TWorkMode mode) {
  const auto send = fileSends_.find(MsgId);
  // Progress of a cancelled upload is dropped so the failed state and resend link shown by the
  // cancel stay.
  if (mode == TWorkMode::wmWrite && send != fileSends_.end() && send->second.cancelled) return;
  SetChatAlink(field, MsgId, code, mode);
}

void TChat::SetChatAlink(const std::string& FileName, int MsgId, int StatuseFlag,
                         TWorkMode AWorkMode) {
  TFunctions& f = form_.Functions;
  const std::string id = std::to_string(MsgId);
  const bool upload = AWorkMode == TWorkMode::wmWrite;
  // Codes 2–99 are percentages shown as a fraction of the gauge (45 gives 0.45). An ended transfer
  // shows the view link and a full gauge; a failed one shows a retry link (resend for an upload,
  // download again otherwise) and an empty gauge; -1 on an upload offers to store the message
  // again. Any code no branch matches leaves the bubble as it is.
  if (StatuseFlag >= 2 && StatuseFlag <= 99) {
    GaugeUpdate(f, GaugeSelector(MsgId), StatuseFlag / 100.0);
  } else if (StatuseFlag == kFtpThreadEnded) {
    f.SimpleJsRun(ViewFileLink(MsgId, kViewFile), "Alink" + id);
    f.SimpleJsRun("", "MessageFooterIcon" + id);
    GaugeUpdate(f, GaugeSelector(MsgId), 1);
  } else if (StatuseFlag == kFtpThreadFailed) {
    f.SimpleJsRun(
        FileLink(upload ? "MessagReSendFile" : "MessageDownloadFile", MsgId, kTryAgain).Str(),
        "Alink" + id);
    f.SimpleJsRun("refresh", "MessageFooterIcon" + id);
    GaugeUpdate(f, GaugeSelector(MsgId), 0);
  } else if (StatuseFlag == -1 && upload) {
    // The file is on the server; only its message was not stored. The name is
    // quoted, so any name stays one argument.
    f.SimpleJsRun(ButtonHtml({.kind = ButtonKind::Link,
                              .label = kSendAgain,
                              .action = Action::Command("ChatInsert", {FileName, 1, MsgId}),
                              .small = true})
                      .Str(),
                  "Alink" + id);
    f.SimpleJsRun("refresh", "MessageFooterIcon" + id);
    GaugeUpdate(f, GaugeSelector(MsgId), 0);
  }
}

void TChat::MessageDownloadFile(int MsgId) {
  // Only numbers with a known file name, from drawn history or a recorded upload, do anything.
  const auto name = fileNames_.find(MsgId);
  if (name == fileNames_.end()) return;
  // A local copy opens; a missing one is fetched with the bubble's gauge.
  files_.AttachedFilesV2(name->second, std::to_string(MsgId), "");
}

void TChat::MessagReSendFile(int MsgId) {
  // Uploads the file at the local path of its remote name again, under the same remote name and
  // bubble number; the cancelled mark is cleared first so its progress shows.
  const auto send = fileSends_.find(MsgId);
  if (send == fileSends_.end()) return;
  send->second.cancelled = false;
  const std::string local = files_.LocalPath(send->second.remote);
  std::error_code ec;
  // Without that file a toast shows, and the bubble keeps its retry link.
  if (!std::filesystem::is_regular_file(local, ec)) {
    form_.Functions.Toast(kNoFileToast);
    return;
  }
  form_.Functions.SimpleJsRun(FileLink("MessageCancelSendFile", MsgId, kCancelSend).Str(),
                              "Alink" + std::to_string(MsgId));
  form_.Functions.SimpleJsRun("timer", "MessageFooterIcon" + std::to_string(MsgId));
  files_.Upload("", local, send->second.remote, std::to_string(MsgId));
}

void TChat::MessageCancelSendFile(int MsgId) {
  const auto send = fileSends_.find(MsgId);
  if (send == fileSends_.end()) return;
  // The transfer runs on to its end, but no message is stored for it.
  send->second.cancelled = true;
  SetChatAlink(send->second.remote, MsgId, kFtpThreadFailed, TWorkMode::wmWrite);
}

std::string TChat::DeleteMessage(int MsgId) {
  // Deleting needs an open conversation: the server is told the contact along with the message.
  if (contactId_.empty()) return "";
  form_.Requester
      .Request({"MessageDelete",
                {{"MsgId", std::to_string(MsgId)}, {"MsgReceiverId", contactId_}},
                kKindOp})
      .OnEmpty([this] { form_.Functions.Dialog(kDeleteEmptyDialog); })
      .OnRows([this, MsgId](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "DeletedFlag");
        ShowMessageAnswer(form_.Functions, answer);
        // On success the element whose id is the message number is emptied.
        if (answer.Success) form_.Functions.SimpleJsRun("", std::to_string(MsgId));
      })
      .OnFail([this] { form_.Functions.Dialog(kDeleteFailedDialog); })
      .Send();
  return "";
}

void TChat::ChatTimerExit() {
  // Leaving by timer takes the same path as the back button.
  navigation_.BackFunc();
}

void TChat::CloseConversation() {
  // The page's messages are cleared before the popup closes, and the conversation state is
  // forgotten last.
  form_.Functions.CallPage(PageCallText("ClearMessages", {}));
  form_.Functions.ClosePopUp(std::string(kChatPopup));
  ForgetConversation();
}

void TChat::ForgetConversation() {
  // Upload entries and the text on its way are kept, so their answers can still finish their work
  // after the conversation is closed.
  contactId_.clear();
  contact_.reset();
  conversation_.reset();
  fileNames_.clear();
  shown_.clear();
  history_ = TMemTable{};
  historyDrawn_ = 0;
}

void TChat::SignOut() {
  conversations_.EmptyDataSet();
  // The kept texts stay on disk for their account's next sign-in.
  sending_.clear();
  ForgetConversation();
  tabLoad_.reset();
  fileSends_.clear();
}

}  // namespace kelvo
