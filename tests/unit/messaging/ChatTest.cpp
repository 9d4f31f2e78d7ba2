// The chat against a real form: conversations, history batches, sending text
// in pieces and files, texts kept on disk until sent, deleting, failed loads
// shown in place, and the polling of new messages and badges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Navigation.h"
#include "messaging/Chat.h"
#include "messaging/Polling.h"
#include "messaging/UnsentTexts.h"
#include "net/AtomicFile.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"
#include "web/Markup.h"

namespace kelvo::test {
namespace {

std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// ---- pure helpers ----

TEST(SplitChatPiece, CutsAtTheLimitAndNeverInsideACharacter) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  struct Case {
    const char* what;
    std::string text;
    std::string piece;
    std::string rest;
  };
  const Case cases[] = {
      {"exactly the limit", std::string(2048, 'a'), std::string(2048, 'a'), ""},
      {"one over", std::string(2049, 'a'), std::string(2048, 'a'), "a"},
      {"two-byte letters count once", Repeat("س", 2049), Repeat("س", 2048), "س"},
      {"a pair that would straddle the limit moves whole", std::string(2047, 'a') + emoji,
       std::string(2047, 'a'), emoji},
      {"a pair that fits stays", std::string(2046, 'a') + emoji + "b",
       std::string(2046, 'a') + emoji, "b"},
      {"three-byte characters", Repeat("€", 2050), Repeat("€", 2048), Repeat("€", 2)},
      {"short text", "hi, ) | %", "hi, ) | %", ""},
  };
  for (const auto& c : cases) {
    const auto [piece, rest] = SplitChatPiece(c.text);
    EXPECT_EQ(piece, c.piece) << c.what;
    EXPECT_EQ(rest, c.rest) << c.what;
    EXPECT_EQ(piece + rest, c.text) << c.what;
  }
}

TEST(IsBlankMessage, OnlyBlanksAndLineBreaksAreBlank) {
  EXPECT_TRUE(IsBlankMessage(""));
  EXPECT_TRUE(IsBlankMessage("  \n\r\n\t "));
  EXPECT_FALSE(IsBlankMessage(" . "));
  EXPECT_FALSE(IsBlankMessage("سلام"));
}

using test::CommandsIn;

TEST(ChatTimeText, TheServersGregorianDateIsShownSolarHijri) {
  struct Case {
    const char* date;
    const char* time;
    const char* shown;
  };
  const Case cases[] = {
      {"20261213", "93005", "1405/09/22 09:30"},
      {"20260321", "000000", "1405/01/01 00:00"},
      {"20270320", "235959", "1405/12/29 23:59"},
      // Nothing that is no date is shown as one.
      {"", "", ""},
      {"20261340", "101010", ""},
      {"2026121", "101010", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatTimeText(c.date, c.time), c.shown) << c.date;
}

TEST(ChatBuilders, OutsideTextNeverBecomesMarkupOrScript) {
  const auto list = [](const std::string& v) {
    TMemTable t;
    std::string json =
        "_" +
        nlohmann::json::array(
            {{{"UserId", 41}, {"UserSname", v}, {"UserLname", v}, {"UserPic", v}, {"unread", v}}})
            .dump();
    EXPECT_TRUE(FillTableFromJson(json, t));
    return CreateHistoryChat(t, [](const std::string& pic, const std::string&) { return pic; });
  };
  const auto file = [](const std::string& v) {
    Tf7Gauge gauge;
    return CreateFileMessage(7, v, false, gauge);
  };
  const auto footer = [](const std::string& v) { return CreateMessagefooter(7, false, 1, v, v); };
  for (const auto& build : {std::function<std::string(const std::string&)>(list),
                            std::function<std::string(const std::string&)>(file),
                            std::function<std::string(const std::string&)>(footer)}) {
    const auto faults = test::HostileFaults(build);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
  }
}

TEST(CreateMessagefooter, TicksAndDeleteOnlyForSentMessages) {
  struct Case {
    bool received;
    int status;
    const char* ticks;
    bool deletable;
  };
  const Case cases[] = {{false, 1, "✓✓", true}, {false, 0, "✓", true}, {true, 1, "", false}};
  for (const auto& c : cases) {
    const std::string footer = CreateMessagefooter(31, c.received, c.status, "93005", "20261213");
    EXPECT_EQ(footer.find(std::string(">") + c.ticks + "</span>") != std::string::npos,
              *c.ticks != '\0')
        << footer;
    // The server's Gregorian date read as the Solar Hijri one, the time to the minute.
    EXPECT_NE(footer.find(">1405/09/22 09:30</span>"), std::string::npos) << footer;
    EXPECT_EQ(CommandsIn(footer), c.deletable ? std::vector<std::string>{"DeleteMessage(31)"}
                                              : std::vector<std::string>{})
        << footer;
  }
}

TEST(AttributeScriptString, NoQuoteOrMarkupLeavesTheString) {
  const std::string s = AttributeScriptString("a\"b'c<d>&e\\f");
  EXPECT_EQ(s, "\"a\\u0022b\\u0027c\\u003cd\\u003e\\u0026e\\\\f\"");
}

// ---- the feature ----

std::string MessageRow(int id, int receiver, int type, const std::string& text,
                       const std::string& file = "", int status = 0) {
  return "{\"MsgId\":" + std::to_string(id) + ",\"MsgReceiverId\":" + std::to_string(receiver) +
         ",\"MsgType\":" + std::to_string(type) + ",\"MsgText\":\"" + text +
         "\",\"MsgFileLink\":\"" + file + "\",\"MsgStatuse\":" + std::to_string(status) +
         ",\"MsgDate\":\"20261213\",\"MsgTime\":\"101500\"}";
}

std::string Rows(const std::vector<std::string>& rows) {
  std::string out = "_[";
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + rows[i];
  return out + "]";
}

std::string Stored(int id, bool ok = true) {
  return "_[{\"Msg\":\"\",\"ToastFlag\":0,\"ExecFuncFlag\":" + std::string(ok ? "1" : "0") +
         ",\"MsgId\":" + std::to_string(id) + ",\"MsgDate\":\"20261213\",\"MsgTime\":\"101500\"}]";
}

// The groups of every AddAllMessageChat call: (body, direction, footer, id).
std::vector<std::vector<std::string>> Groups(const std::string& batch) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = batch.find('|', start);
    fields.push_back(batch.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::vector<std::string>> groups;
  for (std::size_t i = 0; i + 3 < fields.size(); i += 4)
    groups.push_back({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
  EXPECT_EQ(fields.size() % 4, 0u) << batch;
  return groups;
}

// A folder of the test's own, gone afterwards.
class TestFolder {
 public:
  TestFolder() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = std::filesystem::temp_directory_path() /
            ("kelvo-chat-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() { std::filesystem::remove_all(path_); }
  std::string File(std::string_view name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(UnsentTexts, KeepsEachAccountsTextsOnDiskUntilRemoved) {
  TestFolder folder;
  const std::string file = folder.File(kUnsentTextsFile);
  int kept = 0;
  {
    TUnsentTexts texts([&] { return file; });
    kept = texts.Add(17, "41", "salam, ) | % \"q\" <b>\n");
    const int other = texts.Add(18, "41", "another account's");
    texts.Add(17, "42", "to someone else");
    texts.SetRest(kept, "the rest");
    texts.Remove(other);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // As the next start reads them.
  TUnsentTexts again([&] { return file; });
  const auto mine = again.Of(17, "41");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].MsgText, "the rest");
  EXPECT_EQ(again.Of(17, "42").size(), 1u);
  EXPECT_TRUE(again.Of(18, "41").empty());
  // Another account cannot reach it by its number.
  EXPECT_FALSE(again.Find(18, mine[0].Number));
  // A number is never given twice in a run, so an old retry link reaches nothing.
  const int removed = again.Of(17, "42")[0].Number;
  again.Remove(removed);
  EXPECT_NE(again.Add(17, "43", "x"), removed);
}

// A piece stored makes the rest a send of its own; a refused text is held
// across a restart; the texts kept before send ids were wait under new ones.
TEST(UnsentTexts, EachPieceHasItsSendIdAndARefusedTextStaysHeld) {
  TestFolder folder;
  const std::string file = folder.File(kUnsentTextsFile);
  {
    // As the chat kept its texts before they had send ids.
    TMemTable former;
    former.Assign(
        {{"UserId", FieldType::Integer},
         {"ContactId", FieldType::Text, 20},
         {"MsgText", FieldType::Text, 4000}},
        {{FieldValue::Integer(17), FieldValue::Text("41"), FieldValue::Text("kept before")}});
    ASSERT_TRUE(former.SaveToFile(file));
  }
  std::string firstId;
  {
    TUnsentTexts texts([&] { return file; });
    const auto former = texts.NextWaiting(17);
    ASSERT_TRUE(former) << "the former file was not read";
    EXPECT_EQ(former->MsgText, "kept before");
    EXPECT_EQ(former->SendId.size(), 32u);
    const int number = texts.Add(17, "41", "a long text");
    firstId = texts.Find(17, number)->SendId;
    EXPECT_NE(firstId, former->SendId);
    texts.SetRest(number, "text");
    EXPECT_NE(texts.Find(17, number)->SendId, firstId);
    firstId = texts.Find(17, number)->SendId;
    texts.SetHeld(former->Number, true);
  }
  TUnsentTexts again([&] { return file; });
  const auto mine = again.Of(17, "41");
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_TRUE(mine[0].Held);
  EXPECT_FALSE(mine[1].Held);
  EXPECT_EQ(mine[1].SendId, firstId);
  EXPECT_EQ(again.NextWaiting(17)->MsgText, "text");
  EXPECT_FALSE(again.NextWaiting(18));
}

TEST(UnsentTexts, ABrokenFileIsKeptAsideAndTheTextsStartEmpty) {
  TestFolder folder;
  const std::string file = folder.File(kUnsentTextsFile);
  for (const std::string& content :
       {std::string("<KelvoTable version='1'><Fields><Field name='Other' type='Text'/>"
                    "</Fields><Rows/></KelvoTable>"),
        std::string("not a table \x01\xff")}) {
    ASSERT_TRUE(AtomicWriteFile(file, content));
    TUnsentTexts texts([&] { return file; });
    EXPECT_TRUE(texts.Of(17, "41").empty()) << content;
    std::string aside;
    EXPECT_TRUE(ReadWholeFile(file + ".broken", aside)) << content;
    EXPECT_EQ(aside, content);
    // The next text is kept in a fresh file.
    texts.Add(17, "41", "new");
    EXPECT_EQ(TUnsentTexts([&] { return file; }).Of(17, "41").size(), 1u);
    std::filesystem::remove(file);
  }
}

class ChatTest : public ScreenTest {
 protected:
  ChatTest() {
    form.Services().Config.DataDir = folder.Path();
    // The real chat entry, not the fixture's recorder.
    form.Sections.Replace("DrowChat", [this](const TSectionArgs& a) {
      chat().DrowChat(CommandArgToInt(a.at(0)), std::atoll(a.at(1).c_str()));
    });
    SignIn(3, kAll);
    form.Feature<TNavigation>()->ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool});
    server.On("TotalMessageList", [](const ReceivedRequest&) {
      return std::string(
          "_[{\"UserId\":41,\"UserSname\":\"Ana, (x)\",\"UserLname\":\"<b>Bold</b>\","
          "\"UserPic\":\"u41.png\",\"unread\":\"2\"},"
          "{\"UserId\":42,\"UserSname\":\"Bo\",\"UserLname\":\"Ek\",\"UserPic\":\"u42.png\","
          "\"unread\":\"0\"}]");
    });
    server.On("ChatHistorylist",
              [this](const ReceivedRequest& r) { return history[r.Field("ContactID")]; });
    server.On("ChatHistoryListUnread",
              [this](const ReceivedRequest& r) { return unread[r.Field("ContactID")]; });
    server.On("MessageInsert", [this](const ReceivedRequest&) {
      return insertAnswers.empty() ? Stored(++nextId) : Next(insertAnswers);
    });
  }
  // The next answer; a failure stays, as the client tries a failed post twice.
  static std::string Next(std::vector<std::string>& answers) {
    std::string a = answers.front();
    if (a != "Err") answers.erase(answers.begin());
    return a;
  }
  TChat& chat() { return *form.Feature<TChat>(); }
  TMessagePolling& polling() { return *form.Feature<TMessagePolling>(); }
  void Dispatch(const std::string& name, std::vector<std::string> args) {
    ASSERT_TRUE(form.Commands().Dispatch({name, std::move(args)})) << name;
  }
  // The chat tab, as the user opens it.
  void OpenList() {
    Dispatch("TabPageClick", {"3"});
    Settle();
  }
  void Open(const std::string& contact) {
    Dispatch("ListClick", {contact, "0"});
    Settle();
  }
  std::vector<ReceivedRequest> Sent(const std::string& procedure) {
    std::vector<ReceivedRequest> out;
    for (auto& r : server.Received())
      if (r.Field("SP") == procedure) out.push_back(r);
    return out;
  }
  std::vector<std::string> AllBatches() {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("AddAllMessageChat")) out.push_back(c.args.at(0));
    return out;
  }
  std::vector<std::string> Into(const std::string& element) {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("JsRunSimple"))
      if (c.args.at(1) == element) out.push_back(c.args.at(0));
    return out;
  }

  // A text the server could not be reached for: kept, with its retry.
  void FailToSend(const std::string& text) {
    insertAnswers = {"Err"};
    Dispatch("ChatInsert", {text, "0", "-1"});
    Settle();
    insertAnswers.clear();
  }
  // The ids of the bubbles of texts kept unsent, in the order drawn.
  std::vector<std::string> UnsentBubbles() {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("AddMessageChat"))
      if (c.args.at(3).rfind("Unsent", 0) == 0) out.push_back(c.args.at(3));
    return out;
  }
  std::string KeptFile() {
    std::string content;
    ReadWholeFile(folder.File(kUnsentTextsFile), content);
    return content;
  }

  TestFolder folder;
  std::map<std::string, std::string> history, unread;
  std::vector<std::string> insertAnswers;
  int nextId = 100;
};

TEST_F(ChatTest, ConversationsListEscapesNamesAndOpensByIdOnly) {
  OpenList();
  const auto runs = page.CallsOf("JsRun");
  ASSERT_FALSE(runs.empty());
  const std::string& html = runs.back().args.at(0);
  EXPECT_EQ(runs.back().args.at(1), "tab-3");
  EXPECT_TRUE(Has(html, "KelvoCommand(&quot;ListClick&quot;,[41,2])")) << html;
  EXPECT_TRUE(Has(html, "KelvoCommand(&quot;ListClick&quot;,[42,0])"));
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Bold"), std::string::npos);
  EXPECT_TRUE(Has(html, "id=\"ChatBadg-41\"><span class=\"badge kv-badge"));
  EXPECT_TRUE(Has(html, "id=\"ChatBadg-42\"></span>"));
  // The row's command opens the conversation's popup itself.
  Dispatch("ListClick", {"41", "2"});
  bool opened = false;
  for (const auto& c : page.CallsOf("OpenPopUpM")) opened |= c.args.at(0) == ".my-popup";
  EXPECT_TRUE(opened);
}

TEST_F(ChatTest, NoConversationYetShowsTheContactsToStartOne) {
  server.On("TotalMessageList", [](const ReceivedRequest&) { return std::string("_[]"); });
  server.On("MessageContactlistStudent", [](const ReceivedRequest&) {
    return std::string(
        "_[{\"UserId\":41,\"UserSname\":\"Ana\",\"UserLname\":\"B\",\"UserPic\":\"\"}]");
  });
  OpenList();
  // The first segment of the student's contacts is asked for.
  EXPECT_EQ(Sent("MessageContactlistStudent").size(), 1u);
}

TEST_F(ChatTest, OpeningAConversationFindsTheNameByIdAndDrawsItsHistory) {
  OpenList();
  history["41"] = Rows({MessageRow(1, 17, 0, "salam"), MessageRow(2, 41, 0, "hi", "", 1)});
  Open("41");
  EXPECT_EQ(form.Stack.back(), kPlaceConversation);
  EXPECT_EQ(chat().CurentContactId(), "41");
  ASSERT_EQ(Sent("ChatHistorylist").size(), 1u);
  EXPECT_EQ(Sent("ChatHistorylist")[0].Field("CurentID"), "17");
  const auto chip = page.CallsOf("JsRun").back();
  EXPECT_EQ(chip.args.at(1), "ChatChip");
  // A name holding ",", "(" and markup arrives whole and as text.
  EXPECT_NE(chip.args.at(0).find("Ana, (x) &lt;b&gt;Bold&lt;/b&gt;"), std::string::npos)
      << chip.args.at(0);
  const auto groups = Groups(AllBatches().at(0));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0][1], "received");
  EXPECT_EQ(groups[1][1], "sent");
  EXPECT_EQ(groups[1][3], "2");
  EXPECT_EQ(Into("ChatBadg-41"), std::vector<std::string>{""});
}

TEST_F(ChatTest, HistoryComesInBatchesOfTenAndAFileClosesItsBatch) {
  OpenList();
  std::vector<std::string> rows;
  for (int i = 1; i <= 12; ++i) rows.push_back(MessageRow(i, 17, 0, "m" + std::to_string(i)));
  history["41"] = Rows(rows);
  Open("41");
  std::vector<std::size_t> sizes;
  for (const auto& b : AllBatches()) sizes.push_back(Groups(b).size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 2}));

  page.calls.clear();
  rows.clear();
  for (int i = 1; i <= 5; ++i) rows.push_back(MessageRow(20 + i, 17, i == 3 ? 1 : 0, "x", "f.pdf"));
  history["42"] = Rows(rows);
  Open("42");
  sizes.clear();
  for (const auto& b : AllBatches()) sizes.push_back(Groups(b).size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 2}));
  ASSERT_EQ(page.CallsOf("GaugeCreate").size(), 1u);
  EXPECT_EQ(page.CallsOf("GaugeCreate")[0].args.at(0), "#Gg/23");
}

// The page's conversation as the calls build it: a batch flagged earlier goes
// above what is there, any other below. The ids, top to bottom.
std::vector<std::string> PageOrder(const FakePageHost& page) {
  std::vector<std::string> ids;
  for (const auto& c : page.CallsOf("AddAllMessageChat")) {
    std::vector<std::string> batch;
    for (const auto& g : Groups(c.args.at(0))) batch.push_back(g[3]);
    const bool earlier = c.args.size() > 1 && c.args.at(1) == "1";
    ids.insert(earlier ? ids.begin() : ids.end(), batch.begin(), batch.end());
  }
  return ids;
}

std::vector<std::string> IdRange(int first, int last) {
  std::vector<std::string> ids;
  for (int i = first; i <= last; ++i) ids.push_back(std::to_string(i));
  return ids;
}

TEST_F(ChatTest, ALongHistoryOpensWithItsLatestMessagesAndScrollingUpDrawsTheEarlierOnes) {
  OpenList();
  std::vector<std::string> rows;
  for (int i = 1; i <= 150; ++i) {
    rows.push_back(i == 85 ? MessageRow(i, 17, 1, "", "f.pdf")
                           : MessageRow(i, 41, 0, "m" + std::to_string(i)));
  }
  history["41"] = Rows(rows);
  Open("41");
  // Only the latest window reaches the page, in order, none of it flagged.
  const int first = 150 - static_cast<int>(kChatHistoryWindow) + 1;
  EXPECT_EQ(PageOrder(page), IdRange(first, 150));
  for (const auto& c : page.CallsOf("AddAllMessageChat")) EXPECT_EQ(c.args.size(), 1u);

  struct Step {
    int top;         // the earliest message drawn after the step
    bool gaugeMade;  // the file message's gauge comes with its window
  };
  const int second = first - static_cast<int>(kChatHistoryWindow);
  for (const Step step : {Step{second, true}, Step{1, false}}) {
    SCOPED_TRACE(step.top);
    const std::size_t before = page.calls.size();
    Dispatch("ChatLoadEarlier", {});
    Settle();
    // Each step's calls go above, and the page ends with every bubble once,
    // in the history's order across the seams.
    for (std::size_t i = before; i < page.calls.size(); ++i)
      if (page.calls[i].name == "AddAllMessageChat") EXPECT_EQ(page.calls[i].args.at(1), "1");
    EXPECT_EQ(PageOrder(page), IdRange(step.top, 150));
    bool gauge = false;
    for (std::size_t i = before; i < page.calls.size(); ++i) {
      if (page.calls[i].name != "GaugeCreate") continue;
      gauge = true;
      EXPECT_EQ(page.calls[i].args.at(0), "#Gg/85");
      // The gauge is made once its bubble is in the page.
      ASSERT_GT(i, before);
      EXPECT_EQ(page.calls[i - 1].name, "AddAllMessageChat");
      EXPECT_NE(page.calls[i - 1].args.at(0).find("Gg/85"), std::string::npos);
    }
    EXPECT_EQ(gauge, step.gaugeMade);
  }
  // Everything is drawn: scrolling up again asks for nothing.
  const std::size_t drawn = page.CallsOf("AddAllMessageChat").size();
  Dispatch("ChatLoadEarlier", {});
  Settle();
  EXPECT_EQ(page.CallsOf("AddAllMessageChat").size(), drawn);
}

TEST_F(ChatTest, ClosingAConversationForgetsTheHistoryNotDrawnYet) {
  OpenList();
  std::vector<std::string> rows;
  for (int i = 1; i <= 150; ++i) rows.push_back(MessageRow(i, 41, 0, "m" + std::to_string(i)));
  history["41"] = Rows(rows);
  history["42"] = "_[]";
  Open("41");
  form.Feature<TNavigation>()->BackFunc();
  Settle();
  EXPECT_FALSE(page.CallsOf("ClearMessages").empty());
  page.calls.clear();
  // A late ask from the page closed meanwhile draws nothing.
  Dispatch("ChatLoadEarlier", {});
  Settle();
  EXPECT_TRUE(AllBatches().empty());
  // Nor does one in the next conversation, with no history of its own, draw
  // the first one's rows.
  Open("42");
  Dispatch("ChatLoadEarlier", {});
  Settle();
  EXPECT_TRUE(AllBatches().empty());
}

TEST_F(ChatTest, ABarOrMarkupInAMessageShiftsNoFieldAndRunsNothing) {
  OpenList();
  history["41"] =
      Rows({MessageRow(1, 17, 0, "a|b|c|d|e"), MessageRow(2, 17, 0, "<img src=x onerror=alert(1)>"),
            MessageRow(3, 41, 0, "last")});
  Open("41");
  const auto groups = Groups(AllBatches().at(0));
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0][0], "a&#124;b&#124;c&#124;d&#124;e");
  EXPECT_EQ(groups[1][0].find("<img"), std::string::npos);
  EXPECT_NE(groups[1][0].find("&lt;img"), std::string::npos);
  EXPECT_EQ(groups[2][3], "3");
  EXPECT_EQ(groups[2][1], "sent");
}

TEST_F(ChatTest, TypedTextReachesTheServerWholeAndIsShownSent) {
  OpenList();
  Open("41");
  const std::string text = "salam, ) | % \"quoted\" 'single'\nline two سلام 😀";
  Dispatch("ChatInsert", {text, "0", "-1"});
  Settle();
  const auto sent = Sent("MessageInsert");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Field("MsgText"), text);
  EXPECT_EQ(sent[0].Field("MsgReceiverId"), "41");
  EXPECT_EQ(sent[0].Field("MsgSenderId"), "17");
  EXPECT_EQ(sent[0].Field("MsgType"), "0");
  const auto bubbles = page.CallsOf("AddMessageChat");
  ASSERT_EQ(bubbles.size(), 1u);
  EXPECT_EQ(bubbles[0].args.at(1), "sent");
  EXPECT_EQ(bubbles[0].args.at(3), "101");
  EXPECT_NE(bubbles[0].args.at(0).find("&quot;quoted&quot;"), std::string::npos);
  EXPECT_EQ(Into("message-area").size(), 0u);
  EXPECT_EQ(page.CallsOf("JsRunSetInputValue").back().args.at(0), "");
}

TEST_F(ChatTest, BlankTextIsNotSent) {
  OpenList();
  Open("41");
  Dispatch("ChatInsert", {" \n \r\n ", "0", "-1"});
  Settle();
  EXPECT_TRUE(Sent("MessageInsert").empty());
}

TEST_F(ChatTest, ALongTextGoesInPiecesEachAfterThePreviousWasStored) {
  OpenList();
  Open("41");
  const std::string text = std::string(2048, 'a') + "b";
  Dispatch("ChatInsert", {text, "0", "-1"});
  // Nothing of the rest leaves before the first answer is in.
  EXPECT_EQ(Sent("MessageInsert").size(), 1u);
  Settle();
  Settle();
  const auto sent = Sent("MessageInsert");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Field("MsgText"), std::string(2048, 'a'));
  EXPECT_EQ(sent[1].Field("MsgText"), "b");
  EXPECT_EQ(page.CallsOf("AddMessageChat").size(), 2u);
}

TEST_F(ChatTest, ARefusedOrFailedPieceStopsTheRest) {
  struct Case {
    const char* what;
    std::string answer;
    const char* shown;
  };
  const Case cases[] = {
      {"refused", Stored(0, false), nullptr},
      {"empty answer", "_[]", "ShowDialogMsg"},
      {"failure", "Err", "ShowToastMsg"},
  };
  for (const auto& c : cases) {
    const std::size_t before = Sent("MessageInsert").size();
    OpenList();
    Open("41");
    page.calls.clear();
    insertAnswers = {c.answer};
    Dispatch("ChatInsert", {std::string(3000, 'z'), "0", "-1"});
    Settle();
    Settle();
    insertAnswers.clear();
    // One piece only (a failed post is tried twice).
    EXPECT_EQ(Sent("MessageInsert").back().Field("MsgText"), std::string(2048, 'z')) << c.what;
    EXPECT_LE(Sent("MessageInsert").size() - before, 2u) << c.what;
    if (c.shown) EXPECT_FALSE(page.CallsOf(c.shown).empty()) << c.what;
    // The whole text stays in the conversation, marked unsent, with a retry.
    const auto bubbles = page.CallsOf("AddMessageChat");
    ASSERT_EQ(bubbles.size(), 1u) << c.what;
    EXPECT_EQ(bubbles[0].args.at(0), std::string(3000, 'z')) << c.what;
    EXPECT_EQ(bubbles[0].args.at(3).rfind("Unsent", 0), 0u) << c.what;
    EXPECT_TRUE(Has(bubbles[0].args.at(2), "ChatResendText&quot;,["));
  }
}

TEST_F(ChatTest, AnUnsentTextIsKeptAcrossConversationsAndSentByItsRetry) {
  history["41"] = history["42"] = "_[]";
  OpenList();
  Open("41");
  FailToSend("salam, ) | %");
  const std::string id = page.CallsOf("AddMessageChat").at(0).args.at(3);
  // Away and back: the text is still there, once.
  form.Feature<TNavigation>()->BackFunc();
  Open("42");
  form.Feature<TNavigation>()->BackFunc();
  page.calls.clear();
  Open("41");
  ASSERT_EQ(page.CallsOf("AddMessageChat").size(), 1u);
  EXPECT_EQ(page.CallsOf("AddMessageChat")[0].args.at(3), id);
  for (const auto& c : page.CallsOf("AddMessageChat")) EXPECT_EQ(c.args.at(3), id);
  page.calls.clear();
  Dispatch("ChatResendText", {id.substr(6)});
  Settle();
  EXPECT_EQ(Sent("MessageInsert").back().Field("MsgText"), "salam, ) | %");
  EXPECT_EQ(Sent("MessageInsert").back().Field("MsgReceiverId"), "41");
  EXPECT_EQ(Into(id), std::vector<std::string>{""});
  // What the user types meanwhile is not the resent text's to clear.
  EXPECT_TRUE(page.CallsOf("JsRunSetInputValue").empty());
  // Sent now: it is not kept any more.
  page.calls.clear();
  Open("41");
  for (const auto& c : page.CallsOf("AddMessageChat")) EXPECT_NE(c.args.at(3), id);
}

TEST_F(ChatTest, ARefusedFileMessageOffersToSendItAgainWithItsNameQuoted) {
  OpenList();
  Open("41");
  insertAnswers = {Stored(0, false)};
  Dispatch("ChatInsert", {"17-261213101500000.pdf", "1", "7"});
  Settle();
  const auto links = Into("Alink7");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(CommandsIn(links[0]),
            std::vector<std::string>{"ChatInsert(\"17-261213101500000.pdf\",1,7)"})
      << links[0];
  EXPECT_EQ(Into("MessageFooterIcon7"), std::vector<std::string>{"refresh"});
  // Sent again from that link, it is stored and the bubble shows the file.
  Dispatch("ChatInsert", {"17-261213101500000.pdf", "1", "7"});
  Settle();
  EXPECT_EQ(Sent("MessageInsert").back().Field("MsgFileLink"), "17-261213101500000.pdf");
  EXPECT_EQ(CommandsIn(Into("Alink7").back()), std::vector<std::string>{"MessageDownloadFile(7)"});
}

TEST_F(ChatTest, FileBubbleFollowsTheTransferCodes) {
  struct Case {
    int code;
    TWorkMode mode;
    const char* link;  // nullptr: the link is not changed
    const char* gauge;
  };
  const Case cases[] = {
      {50, TWorkMode::wmWrite, nullptr, "0.5"},
      {102, TWorkMode::wmRead, "MessageDownloadFile(5)", "1"},
      {103, TWorkMode::wmWrite, "MessagReSendFile(5)", "0"},
      {103, TWorkMode::wmRead, "MessageDownloadFile(5)", "0"},
      {-1, TWorkMode::wmWrite, "ChatInsert(\"f.pdf\",1,5)", "0"},
  };
  for (const auto& c : cases) {
    page.calls.clear();
    chat().SetChatAlink("f.pdf", 5, c.code, c.mode);
    const auto links = Into("Alink5");
    if (c.link) {
      ASSERT_EQ(links.size(), 1u) << c.code;
      EXPECT_EQ(CommandsIn(links[0]), std::vector<std::string>{c.link}) << links[0];
    } else {
      EXPECT_TRUE(links.empty()) << c.code;
    }
    ASSERT_EQ(page.CallsOf("GaugeUpdate").size(), 1u) << c.code;
    EXPECT_EQ(page.CallsOf("GaugeUpdate")[0].args, (std::vector<std::string>{"#Gg/5", c.gauge}));
  }
}

TEST_F(ChatTest, DeletingEmptiesTheBubbleOnlyWhenTheServerDeletedIt) {
  OpenList();
  Open("41");
  for (const bool deleted : {true, false}) {
    page.calls.clear();
    server.On("MessageDelete", [deleted](const ReceivedRequest&) {
      return std::string("_[{\"ToastFlag\":1,\"Msg\":\"done\",\"DeletedFlag\":") +
             (deleted ? "1" : "0") + "}]";
    });
    Dispatch("DeleteMessage", {"9"});
    Settle();
    EXPECT_EQ(Sent("MessageDelete").back().Field("MsgReceiverId"), "41");
    EXPECT_EQ(Into("9").size(), deleted ? 1u : 0u);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"done"});
  }
}

TEST_F(ChatTest, BackClosesTheConversation) {
  OpenList();
  Open("41");
  form.Feature<TNavigation>()->BackFunc();
  Settle();
  EXPECT_EQ(form.Stack.back(), kPlaceSchool);
  EXPECT_EQ(chat().CurentContactId(), "");
  EXPECT_EQ(page.CallsOf("ClosePopUpM").back().args.at(0), ".my-popup");
}

// ---- texts the server has not stored ----

TEST_F(ChatTest, AnUnsentTextOutlivesTheProgramAndIsSentAfterTheRestart) {
  history["41"] = "_[]";
  Open("41");
  FailToSend("salam, ) | % <b>");
  // Another text is on its way when the program ends: its answer never comes.
  Dispatch("ChatInsert", {"in flight", "0", "-1"});
  form.Requester.EndSession();

  // The next start, in the same data folder, the same account signed in.
  TMainFormServices services = Services();
  services.Config.DataDir = folder.Path();
  TMainForm restarted(services);
  restarted.UserID = 17;
  restarted.Feature<TNavigation>()->ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool});
  page.calls.clear();
  ASSERT_TRUE(restarted.Commands().Dispatch({"ListClick", {"41", "0"}}));
  Settle();
  const auto bubbles = page.CallsOf("AddMessageChat");
  ASSERT_EQ(bubbles.size(), 2u);
  EXPECT_EQ(bubbles[0].args.at(0), "salam, ) | % &lt;b&gt;");
  EXPECT_EQ(bubbles[1].args.at(0), "in flight");
  EXPECT_TRUE(Has(bubbles[0].args.at(2), "ChatResendText&quot;,["));

  // The refused text waits for its retry; the one whose answer never came
  // waits for the server.
  EXPECT_TRUE(Has(bubbles[0].args.at(2), "error_outline"));
  EXPECT_TRUE(Has(bubbles[1].args.at(2), "schedule"));

  // Its retry sends it, and the text after it follows; then neither is kept.
  // What the user is typing meanwhile stays in the typing area.
  page.calls.clear();
  const std::size_t before = Sent("MessageInsert").size();
  const std::string id = bubbles[0].args.at(3);
  ASSERT_TRUE(restarted.Commands().Dispatch({"ChatResendText", {id.substr(6)}}));
  Settle();
  const auto sent = Sent("MessageInsert");
  ASSERT_EQ(sent.size() - before, 2u);
  EXPECT_EQ(sent[before].Field("MsgText"), "salam, ) | % <b>");
  EXPECT_EQ(sent[before].Field("MsgReceiverId"), "41");
  EXPECT_EQ(sent[before + 1].Field("MsgText"), "in flight");
  EXPECT_TRUE(page.CallsOf("JsRunSetInputValue").empty());
  EXPECT_EQ(KeptFile().find("salam"), std::string::npos);
  EXPECT_EQ(KeptFile().find("in flight"), std::string::npos);
}

// ---- sends that wait for the server ----

// Texts written while the server cannot be reached stand as waiting, survive
// a restart, and go by themselves once the server answers again, in the
// order written, each under the send id it had from the start.
TEST_F(ChatTest, TextsWrittenOfflineWaitAndGoInOrderOnceTheServerAnswers) {
  history["41"] = history["42"] = "_[]";
  Open("41");
  server.Unreachable(true);
  for (const char* text : {"first", "second"}) Dispatch("ChatInsert", {text, "0", "-1"});
  Settle();
  Open("42");
  Dispatch("ChatInsert", {"third, to 42", "0", "-1"});
  Settle();
  EXPECT_THAT(Toasts(), ::testing::Contains(::testing::HasSubstr("پس از اتصال")));
  EXPECT_TRUE(Sent("MessageInsert").empty());
  const auto waiting = page.CallsOf("AddMessageChat");
  ASSERT_EQ(waiting.size(), 3u);
  for (const auto& bubble : waiting) {
    EXPECT_TRUE(Has(bubble.args.at(2), "schedule")) << bubble.args.at(0);
    EXPECT_TRUE(Has(bubble.args.at(2), "kv-chat-waiting")) << bubble.args.at(0);
  }

  // The next start, the server back.
  form.Requester.EndSession();
  server.Unreachable(false);
  TMainFormServices services = Services();
  services.Config.DataDir = folder.Path();
  TMainForm restarted(services);
  restarted.UserID = 17;
  restarted.SchoolEnteredFeatures();
  Settle();
  const auto sent = Sent("MessageInsert");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].Field("MsgText"), "first");
  EXPECT_EQ(sent[1].Field("MsgText"), "second");
  EXPECT_EQ(sent[2].Field("MsgText"), "third, to 42");
  EXPECT_EQ(sent[2].Field("MsgReceiverId"), "42");
  std::set<std::string> ids;
  for (const auto& r : sent) ids.insert(r.Field("ClientSendId"));
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids.count("<missing>"), 0u);
  EXPECT_EQ(KeptFile().find("first"), std::string::npos);
  EXPECT_EQ(KeptFile().find("third"), std::string::npos);
}

// A text written while earlier ones still wait goes after them, not before.
TEST_F(ChatTest, ANewTextGoesBehindTheTextsThatWait) {
  history["41"] = "_[]";
  Open("41");
  server.Unreachable(true);
  Dispatch("ChatInsert", {"older", "0", "-1"});
  Settle();
  server.Unreachable(false);
  Dispatch("ChatInsert", {"newer", "0", "-1"});
  Settle();
  const auto sent = Sent("MessageInsert");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Field("MsgText"), "older");
  EXPECT_EQ(sent[1].Field("MsgText"), "newer");
  EXPECT_EQ(KeptFile().find("older"), std::string::npos);
}

// The server stored the text but its answer never came: the retry carries the
// same send id, and the server's memory of it answers without a second copy.
TEST_F(ChatTest, ATextWhoseAnswerWasLostIsStoredOnce) {
  std::mutex mutex;
  std::map<std::string, std::string> answered;  // the server's memory, by send id
  std::vector<std::string> stored;
  const auto remember = [&](const ReceivedRequest& r) {
    std::lock_guard lock(mutex);
    auto& answer = answered[r.Field("ClientSendId")];
    if (answer.empty()) {
      stored.push_back(r.Field("MsgText"));
      answer = Stored(500 + static_cast<int>(stored.size()));
    }
    return answer;
  };
  // The first answer stalls past the deadline: the line broke on its way back.
  server.OnTrickle("MessageInsert", remember,
                   {.pieces = 2, .stallBefore = 1, .stall = std::chrono::milliseconds(1600)});
  TMainFormServices services = Services();
  services.Config.DataDir = folder.Path();
  services.Config.ApiDeadlineMs = "1000";
  TMainForm impatient(services);
  impatient.UserID = 17;
  history["41"] = "_[]";
  ASSERT_TRUE(impatient.Commands().Dispatch({"ListClick", {"41", "0"}}));
  Settle();
  ASSERT_TRUE(impatient.Commands().Dispatch({"ChatInsert", {"once only", "0", "-1"}}));
  Settle();
  EXPECT_NE(KeptFile().find("once only"), std::string::npos);

  server.OnTrickle("MessageInsert", remember, {});
  impatient.ServerBackFeatures();
  Settle();
  // Every try (the fallback's within the first call too) under one id.
  const auto sent = Sent("MessageInsert");
  ASSERT_GE(sent.size(), 2u);
  for (const auto& r : sent) EXPECT_EQ(r.Field("ClientSendId"), sent[0].Field("ClientSendId"));
  EXPECT_EQ(stored, std::vector<std::string>{"once only"});
  EXPECT_EQ(KeptFile().find("once only"), std::string::npos);
  // Shown once, as the message the server numbered.
  int shown = 0;
  for (const auto& c : page.CallsOf("AddMessageChat")) shown += c.args.at(3) == "501";
  EXPECT_EQ(shown, 1);
}

TEST_F(ChatTest, AKeptTextIsSeenAndSentOnlyByItsOwnAccount) {
  history["41"] = "_[]";
  Open("41");
  FailToSend("mine");
  const std::string number = UnsentBubbles().at(0).substr(6);
  form.Feature<TNavigation>()->BackFunc();
  form.SignOutFeatures();

  // Another account of the same computer, with the same contact.
  form.UserID = 18;
  page.calls.clear();
  Open("41");
  EXPECT_TRUE(UnsentBubbles().empty());
  const std::size_t sends = Sent("MessageInsert").size();
  for (const char* command : {"ChatResendText", "ChatDeleteText"}) Dispatch(command, {number});
  Settle();
  EXPECT_EQ(Sent("MessageInsert").size(), sends);
  EXPECT_NE(KeptFile().find("mine"), std::string::npos);

  // Its own account deletes it: gone from the page and from the disk.
  form.Feature<TNavigation>()->BackFunc();
  form.UserID = 17;
  Open("41");
  page.calls.clear();
  Dispatch("ChatDeleteText", {number});
  EXPECT_EQ(Into("Unsent" + number), std::vector<std::string>{""});
  EXPECT_EQ(KeptFile().find("mine"), std::string::npos);
  page.calls.clear();
  form.Feature<TNavigation>()->BackFunc();
  Open("41");
  EXPECT_TRUE(UnsentBubbles().empty());
}

TEST_F(ChatTest, ALongTextPartlyStoredKeepsOnlyItsRest) {
  history["41"] = "_[]";
  Open("41");
  insertAnswers = {Stored(7), "Err"};
  Dispatch("ChatInsert", {std::string(2048, 'a') + "rest", "0", "-1"});
  Settle();
  Settle();
  insertAnswers.clear();
  const std::string kept = KeptFile();
  EXPECT_NE(kept.find(">rest<"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("aaaa"), std::string::npos);
}

// ---- who the conversation is with ----

TEST_F(ChatTest, AContactNoListLoadedIsLookedUpOrShownAsUnknown) {
  struct Case {
    const char* what;
    const char* contact;
    std::string lists;  // the conversations list's answer
    std::string chip;
  };
  const std::string listed =
      "_[{\"UserId\":43,\"UserSname\":\"Sara\",\"UserLname\":\"<i>Moh</i>\","
      "\"UserPic\":\"u43.png\",\"unread\":\"1\"}]";
  const Case cases[] = {
      {"named by the server", "43", listed, "Sara &lt;i&gt;Moh&lt;/i&gt;"},
      {"unknown to the server", "44", listed, std::string(kUnknownContact)},
      {"no conversations", "43", "_[]", std::string(kUnknownContact)},
      {"lookup failed", "43", "Err", std::string(kUnknownContact)},
  };
  for (const auto& c : cases) {
    server.On("TotalMessageList", [&c](const ReceivedRequest&) { return c.lists; });
    history[c.contact] = Rows({MessageRow(1, 17, 0, "hi")});
    page.calls.clear();
    // As a notification's click opens it, before any list was loaded.
    Open(c.contact);
    const auto chip = ArgOf("JsRun", "ChatChip");
    EXPECT_NE(chip.find("chip-label\">" + Text(c.chip).Str() + "</div>"), std::string::npos)
        << c.what << ": " << chip;
    EXPECT_TRUE(Dialogs().empty()) << c.what;
    EXPECT_FALSE(AllBatches().empty()) << c.what;
    form.Feature<TNavigation>()->BackFunc();
  }
}

// ---- failures in place, and answers for what was left ----

TEST_F(ChatTest, AFailedLoadShowsACardInPlaceWhoseRetryLoadsAgain) {
  server.On("TotalMessageList", [](const ReceivedRequest&) { return std::string("Err"); });
  OpenList();
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(Has(Content("tab-3"), "id=\"ChatLoadFailed\""));
  const std::string card = Content("ChatLoadFailed");
  EXPECT_TRUE(Has(card, kConnectionFailedDialog.data())) << card;
  EXPECT_EQ(CommandsIn(card), std::vector<std::string>{"TabPageClick(3)"}) << card;
  server.On("TotalMessageList", [](const ReceivedRequest&) {
    return std::string(
        "_[{\"UserId\":41,\"UserSname\":\"Ana\",\"UserLname\":\"B\","
        "\"UserPic\":\"\",\"unread\":\"0\"}]");
  });
  Dispatch("TabPageClick", {"3"});
  Settle();
  EXPECT_TRUE(Has(Content("tab-3"), "ListClick&quot;,[41,0]"));

  // The conversation's history the same way, inside the conversation, and
  // the texts kept unsent still show under the card.
  history["41"] = "Err";
  Open("41");
  FailToSend("kept");
  page.calls.clear();
  form.Feature<TNavigation>()->BackFunc();
  Open("41");
  EXPECT_TRUE(Dialogs().empty());
  const std::string historyCard = Content("ShowMessages");
  EXPECT_TRUE(Has(historyCard, "ارتباط با سرور برقرار نشد.")) << historyCard;
  EXPECT_EQ(CommandsIn(historyCard), std::vector<std::string>{"ListClick(\"41\",0)"})
      << historyCard;
  EXPECT_EQ(UnsentBubbles().size(), 1u);
  EXPECT_TRUE(Has(ArgOf("JsRun", "ChatChip"), "Ana B"));
  history["41"] = Rows({MessageRow(5, 17, 0, "back again")});
  Dispatch("ListClick", {"41", "0"});
  Settle();
  EXPECT_EQ(form.Stack.back(), kPlaceConversation);
  ASSERT_FALSE(AllBatches().empty());
  EXPECT_TRUE(Has(AllBatches().back(), "back again"));
}

TEST_F(ChatTest, AnAnswerForATabOrConversationLeftDrawsNothing) {
  struct Case {
    const char* what;
    std::string lists, history;
  };
  const Case cases[] = {
      {"answers", "", Rows({MessageRow(1, 17, 0, "late")})},
      {"failures", "Err", "Err"},
  };
  for (const auto& c : cases) {
    if (!c.lists.empty())
      server.On("TotalMessageList", [&c](const ReceivedRequest&) { return c.lists; });
    history["41"] = c.history;
    // The tab's list is asked for, then the user goes to the home tab.
    Dispatch("TabPageClick", {"3"});
    Dispatch("TabPageClick", {"1"});
    page.calls.clear();
    Settle();
    EXPECT_EQ(Content("tab-3"), "") << c.what;
    EXPECT_TRUE(Dialogs().empty()) << c.what;
    // A conversation is opened, and closed before its history comes.
    Dispatch("ListClick", {"41", "0"});
    form.Feature<TNavigation>()->BackFunc();
    page.calls.clear();
    Settle();
    EXPECT_TRUE(AllBatches().empty()) << c.what;
    EXPECT_EQ(Content("ShowMessages"), "") << c.what;
    EXPECT_EQ(ArgOf("JsRun", "ChatChip"), "<none>") << c.what;
    EXPECT_TRUE(Dialogs().empty()) << c.what;
  }
}

// ---- polling ----

TEST_F(ChatTest, PollingAppendsNewMessagesOfTheConversationStillOpen) {
  OpenList();
  Open("41");
  page.calls.clear();
  unread["41"] = Rows({MessageRow(50, 17, 0, "new one")});
  polling().NewMassageTimerTimer();
  Settle();
  ASSERT_EQ(Sent("ChatHistoryListUnread").size(), 1u);
  EXPECT_EQ(Sent("ChatHistoryListUnread")[0].Field("ContactID"), "41");
  ASSERT_EQ(AllBatches().size(), 1u);
  EXPECT_NE(AllBatches()[0].find("new one"), std::string::npos);
  // The same message from a second poll is not drawn twice.
  polling().NewMassageTimerTimer();
  Settle();
  EXPECT_EQ(AllBatches().size(), 1u);
  // On the conversation no badge poll runs.
  EXPECT_TRUE(Sent("BadgeCountSelect").empty());
}

TEST_F(ChatTest, AnAnswerForTheContactLeftMidPollIsNotDrawnInTheNextOne) {
  OpenList();
  Open("41");
  unread["41"] = Rows({MessageRow(60, 17, 0, "for 41")});
  unread["42"] = Rows({MessageRow(61, 17, 0, "for 42")});
  polling().NewMassageTimerTimer();  // asks for 41; its answer waits
  form.Feature<TNavigation>()->BackFunc();
  Dispatch("ListClick", {"42", "0"});  // the user switched before it came
  page.calls.clear();
  Settle();
  for (const auto& b : AllBatches()) EXPECT_EQ(b.find("for 41"), std::string::npos) << b;
  // The next tick reads the contact anew.
  polling().NewMassageTimerTimer();
  Settle();
  EXPECT_EQ(Sent("ChatHistoryListUnread").back().Field("ContactID"), "42");
  ASSERT_FALSE(AllBatches().empty());
  EXPECT_NE(AllBatches().back().find("for 42"), std::string::npos);
}

TEST_F(ChatTest, BadgesArePolledOnEverySecondTickOnTheSchoolTabsOnly) {
  std::atomic<int> chatCount{1};
  server.On("BadgeCountSelect", [&chatCount](const ReceivedRequest&) {
    return "_[{\"BgHomework\":\"4\",\"BgTest\":\"x\",\"BgMessage\":\"" +
           std::to_string(chatCount.load()) + "\"}]";
  });
  polling().NewMassageTimerTimer();
  Settle();
  EXPECT_TRUE(Sent("BadgeCountSelect").empty());
  polling().NewMassageTimerTimer();
  Settle();
  ASSERT_EQ(Sent("BadgeCountSelect").size(), 1u);
  EXPECT_EQ(Sent("BadgeCountSelect")[0].Field("UserId"), "17");
  EXPECT_EQ(form.BgArray.At(5)->BgValue, 4);
  EXPECT_EQ(form.BgArray.At(6)->BgValue, 0);
  EXPECT_FALSE(Into("BgMessage").empty());
  // The chat badge rose: a notification naming the newest unread sender.
  Settle();
  EXPECT_EQ(shell.notifications,
            std::vector<std::string>{"کلوو|پیام جدید از Ana, (x) <b>Bold</b>"});

  // The same count does not notify again; a rise without an unread
  // conversation to name notifies plainly.
  polling().NewMassageTimerTimer();
  polling().NewMassageTimerTimer();
  Settle();
  Settle();
  EXPECT_EQ(shell.notifications.size(), 1u);
  // Its click opens that conversation over the chat tab.
  ASSERT_EQ(shell.notificationClicks.size(), 1u);
  server.On("ChatHistorylist", [](const ReceivedRequest&) { return std::string("_[]"); });
  shell.notificationClicks[0]();
  Settle();
  EXPECT_EQ(chat().CurentContactId(), "41");
  EXPECT_EQ(form.Stack.back(), kPlaceConversation);
  EXPECT_EQ(page.CallsOf("OpenPopUpM").back().args.at(0), ".my-popup");
  form.Feature<TNavigation>()->BackFunc();
  chatCount = 2;
  server.On("TotalMessageList", [](const ReceivedRequest&) { return std::string("_[]"); });
  polling().NewMassageTimerTimer();
  polling().NewMassageTimerTimer();
  Settle();
  Settle();
  ASSERT_EQ(shell.notifications.size(), 2u);
  EXPECT_EQ(shell.notifications[1], "کلوو|پیام جدید دارید");

  // Over a popup, no badge poll.
  OpenList();
  Open("41");
  const std::size_t polls = Sent("BadgeCountSelect").size();
  polling().NewMassageTimerTimer();
  polling().NewMassageTimerTimer();
  Settle();
  EXPECT_EQ(Sent("BadgeCountSelect").size(), polls);
}

TEST_F(ChatTest, NotificationClickNotifiesWhateverTheText) {
  Dispatch("NotificationClick", {"سرویس در حال نزدیک شدن!"});
  EXPECT_EQ(shell.notifications, std::vector<std::string>{"کلوو|سرویس در حال نزدیک شدن!"});
}

TEST_F(ChatTest, SignOutForgetsTheConversation) {
  OpenList();
  Open("41");
  form.SignOutFeatures();
  EXPECT_EQ(chat().CurentContactId(), "");
  EXPECT_EQ(chat().ContactName("41"), "");
}

}  // namespace
}  // namespace kelvo::test
