/*
 * Checks the bridge between the host and its web page. Command addresses of the form
 * scheme:Name(args) are parsed by ParseCommandAddress and run through a CommandTable, which finds
 * a handler by case-insensitive name and converts each text argument to the handler's parameter
 * type, logging any failure as an error. JSON command messages carry the name and string arguments
 * instead, and ScriptBridge queues both kinds onto the UI dispatcher so handlers run there, in
 * arrival order, only when the queue is pumped. In the other direction, page-call texts are parsed
 * and sent to the page as string arguments or built into a script that keeps each argument a JSON
 * string.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Fakes.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommaText.h"
#include "web/CommandAddress.h"
#include "web/CommandTable.h"
#include "web/PageCallScript.h"
#include "web/ScriptBridge.h"

namespace kelvo {
namespace {

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

// Collects the error log for the lifetime of a test.
class LogCapture {
 public:
  // Keeps only error-level messages; the tag is ignored.
  LogCapture() {
    SetLogSink([this](LogLevel level, const std::string&, const std::string& message) {
      if (level == LogLevel::Error) errors.push_back(message);
    });
  }
  // Clearing the sink on destruction stops the logger from calling into a destroyed capture.
  ~LogCapture() { SetLogSink({}); }
  Strings errors;
};

std::string Text(bool b) {
  return b ? "true" : "false";
}

// A table of handlers of every parameter kind; each call is recorded as
// "Name:arg|arg" with the converted values.
struct RecordingHandlers {
  Strings calls;
  CommandTable table;
  // Each handler records values after conversion, so a case shows both the parse and the type
  // conversion. Ratio formats through the classic locale so 2.25 keeps its point whatever the
  // global locale; Mixed records the double times 100 as an int, so 0.25 appears as 25 without
  // float formatting.
  RecordingHandlers() {
    table.Register("HomeListClick", [this](int a, int b) {
      calls.push_back("HomeListClick:" + std::to_string(a) + "|" + std::to_string(b));
    });
    table.Register("LogIn", [this](const std::string& user, std::string pass) {
      calls.push_back("LogIn:" + user + "|" + pass);
    });
    table.Register("Flag", [this](bool on) { calls.push_back("Flag:" + Text(on)); });
    table.Register("Ratio", [this](double r) {
      std::ostringstream s;
      s.imbue(std::locale::classic());
      s << r;
      calls.push_back("Ratio:" + s.str());
    });
    table.Register("NoArgs", [this] { calls.push_back("NoArgs:"); });
    table.Register("Mixed", [this](int i, bool b, double d, const std::string& s) {
      calls.push_back("Mixed:" + std::to_string(i) + "|" + Text(b) + "|" +
                      std::to_string(static_cast<int>(d * 100)) + "|" + s);
    });
    // The thrown message is what the table logs as the error, as the "Fails" case expects.
    table.Register("Fails", []() -> int { throw std::runtime_error("boom"); });
  }
};

struct AddressCase {
  std::string address;
  std::string call;   // recorded call, empty when the dispatch fails
  std::string error;  // the logged error, empty on success
};

// Scheme and method names match in any case and spaces around arguments are trimmed. Arguments
// split on every comma and empty pieces are dropped, so "(1.5,)" has one argument against
// HomeListClick's two and fails on the count. Percent escapes decode, multi-byte UTF-8 included. A
// bool accepts true or false in any case, or a number where nonzero is true. Each failure logs
// exactly one message.
TEST(CommandAddress, DispatchesByTheGrammarOrLogsTheExactError) {
  const std::vector<AddressCase> cases = {
      {"KelvoSch:HomeListClick(3,1)", "HomeListClick:3|1", ""},
      {"kelvosch:homelistclick(3,1)", "HomeListClick:3|1", ""},
      {"KELVOSCH:HomeListClick( 3 ,\t1 )", "HomeListClick:3|1", ""},
      {"KelvoSch:HomeListClick(-5,+7)", "HomeListClick:-5|7", ""},
      // Out of range or unparsable integers read as 0 rather than failing.
      {"KelvoSch:HomeListClick(99999999999,x)", "HomeListClick:0|0", ""},
      {"KelvoSch:HomeListClick(1.5,)", "", "Parameter count mismatch."},
      {"KelvoSch:LogIn('ali','p%40ss')", "LogIn:ali|p@ss", ""},
      {"KelvoSch:LogIn(%22a%22,'')", "LogIn:a|", ""},
      // An explicit '' or "" is an empty argument, not a dropped piece.
      {"KelvoSch:LogIn('',\"\")", "LogIn:|", ""},
      {"KelvoSch:LogIn('%D8%B9%D9%84%DB%8C','x')", "LogIn:علی|x", ""},
      // "#" and "?" are data, not a fragment or a query.
      {"KelvoSch:LogIn('a#b','c?d=1')", "LogIn:a#b|c?d=1", ""},
      // A stray "%" survives; only "%" + two hex digits is an escape.
      {"KelvoSch:LogIn('100%','%zz%4')", "LogIn:100%|%zz%4", ""},
      // Arguments end at the last ")"; inner ")" and empty pieces split.
      {"KelvoSch:LogIn(a,b);", "LogIn:a|b", ""},
      {"KelvoSch:LogIn(a)b)", "LogIn:a|b", ""},
      {"KelvoSch:LogIn(a,,b)", "LogIn:a|b", ""},
      // Trim, one trailing ";", single quotes, then double quotes.
      {"KelvoSch:LogIn(' x ';,\"y\")", "LogIn: x |y", ""},
      {"KelvoSch:LogIn(\"'a'\",'\"b\"')", "LogIn:'a'|b", ""},
      {"KelvoSch:Flag(True)", "Flag:true", ""},
      {"KelvoSch:Flag(fALSE)", "Flag:false", ""},
      {"KelvoSch:Flag(0)", "Flag:false", ""},
      {"KelvoSch:Flag(-1)", "Flag:true", ""},
      {"KelvoSch:Flag('2.5')", "Flag:true", ""},
      {"KelvoSch:Flag(maybe)", "", "'maybe' is not a boolean value"},
      {"KelvoSch:Flag('')", "", "'' is not a boolean value"},
      {"KelvoSch:Ratio(2.25)", "Ratio:2.25", ""},
      {"KelvoSch:Ratio(2,25)", "", "Parameter count mismatch."},
      {"KelvoSch:Ratio(abc)", "", "'abc' is not a floating-point value"},
      {"KelvoSch:Mixed(7,TRUE,0.25,'x')", "Mixed:7|true|25|x", ""},
      // A "," inside quotes still splits, as it always has.
      {"KelvoSch:Mixed(7,1,0.5,'x,y')", "", "Parameter count mismatch."},
      {"KelvoSch:NoArgs()", "NoArgs:", ""},
      {"KelvoSch:NoArgs", "NoArgs:", ""},
      {"KelvoSch:NoArgs(1)", "", "Parameter count mismatch."},
      {"KelvoSch:Missing(1)", "", "Method not found: Missing"},
      {"KelvoSch:(1)", "", "Method not found: "},
      {"KelvoSch:Fails()", "", "boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // Fresh handlers and a fresh capture per case keep records apart; Dispatch must return true
    // exactly when no error was logged.
    RecordingHandlers h;
    LogCapture log;
    auto call = ParseCommandAddress(c.address);
    ASSERT_TRUE(call.has_value());
    const bool ok = h.table.Dispatch(*call);
    EXPECT_EQ(ok, c.error.empty());
    EXPECT_EQ(h.calls, c.call.empty() ? Strings{} : Strings{c.call});
    EXPECT_EQ(log.errors, c.error.empty() ? Strings{} : Strings{c.error});
  }
}

// A link the text helpers write, clicked: the onclick attribute's entities
// read, its script's argument array taken as the page's KelvoCommand posts
// it, the message read. What the OpenURL handler would receive.
std::optional<CommandCall> FollowLink(const std::string& html) {
  // Cuts the onclick value at the next single quote, then undoes the entities with &amp; last, so
  // an escaped "&amp;#39;" becomes the text "&#39;" and is not decoded a second time into a quote.
  const std::string open = "onclick='";
  const size_t start = html.find(open);
  if (start == std::string::npos) return std::nullopt;
  const size_t end = html.find('\'', start + open.size());
  std::string script = html.substr(start + open.size(), end - start - open.size());
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    for (size_t p; (p = script.find(entity)) != std::string::npos;)
      script.replace(p, entity.size(), c);
  }
  // Only a call naming OpenURL and ending in ")" counts; its argument array is wrapped as a
  // command message the way the page posts it.
  const std::string prefix = "KelvoCommand(\"OpenURL\",";
  if (script.rfind(prefix, 0) != 0 || script.back() != ')') return std::nullopt;
  const std::string args = script.substr(prefix.size(), script.size() - prefix.size() - 1);
  return ReadCommandMessage(R"({"name":"OpenURL","args":)" + args + "}");
}

TEST(Links, SendOpenUrlWithTheWholeAddressAndAnEmptyPackage) {
  struct Case {
    std::string token;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"https://kelvo.ir/a/b?x=1&y=2#top", "https://kelvo.ir/a/b?x=1&y=2#top"},
      {"www.kelvo.ir", "http://www.kelvo.ir"},
      {"http://maps.a.bc/@35.7,51.4,12z", "http://maps.a.bc/@35.7,51.4,12z"},
      {"http://a.bc/wiki/Tehran_(city)", "http://a.bc/wiki/Tehran_(city)"},
      {"http://a.bc/x;y=$z*[1]!;", "http://a.bc/x;y=$z*[1]!;"},
      // An entity of escaped text stays an entity; it cannot close the string.
      {"http://a.bc/&#39;+alert(1)+&#39;", "http://a.bc/&#39;+alert(1)+&#39;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const std::string html = TextUrlsToLinks(c.token);
    // Without double quotes the markup can sit inside a double-quoted page-call argument
    // unchanged.
    EXPECT_EQ(html.find('"'), std::string::npos) << "a link passes any page-call quoting unchanged";
    EXPECT_EQ(FollowLink(html), (CommandCall{"OpenURL", {c.address, ""}}));
    // The same link must come out when the address sits inside ordinary text passed to convert.
    EXPECT_EQ(FollowLink(convert("see " + c.token)), (CommandCall{"OpenURL", {c.address, ""}}));
  }
}

// Only the scheme followed by a colon counts; the scheme alone, or with a prefix, does not.
TEST(CommandAddress, OnlyTheCommandSchemeIsACommand) {
  EXPECT_FALSE(ParseCommandAddress("file:///tmp/FirstPage.html").has_value());
  EXPECT_FALSE(ParseCommandAddress("kelvosch").has_value());
  EXPECT_FALSE(ParseCommandAddress("xkelvosch:A()").has_value());
  EXPECT_FALSE(IsCommandAddress("about:blank"));
  EXPECT_TRUE(IsCommandAddress("KeLvOsCh:"));
}

// The duplicate is refused whatever its case and the first registration stays with its two
// parameters; an unknown name reports -1.
TEST(CommandTable, RefusesADuplicateNameWhateverItsCase) {
  CommandTable table;
  table.Register("LogIn", [](std::string, std::string) {});
  EXPECT_THROW(table.Register("login", [] {}), std::logic_error);
  EXPECT_EQ(table.ParamCount("LOGIN"), 2);
  EXPECT_EQ(table.ParamCount("Other"), -1);
}

// A member function is registered with its object and called on it; "41" is converted to int.
TEST(CommandTable, RegistersMemberFunctions) {
  struct Form {
    int got = 0;
    void StackPush(int code) { got = code; }
  } form;
  CommandTable table;
  table.Register("StackPush", &form, &Form::StackPush);
  EXPECT_TRUE(table.Dispatch({"stackpush", {"41"}}));
  EXPECT_EQ(form.got, 41);
}

// Even with a global locale whose decimal point is a comma, conversion reads only the point form.
// The previous locale is restored afterwards.
TEST(CommandArgConversions, IgnoreADecimalCommaLocale) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  EXPECT_DOUBLE_EQ(CommandArgToDouble("2.5"), 2.5);
  EXPECT_THROW(CommandArgToDouble("2,5"), std::invalid_argument);
  std::locale::global(previous);
}

struct CommaCase {
  std::string text;
  Strings items;
};

// Items may be quoted, with "" standing for one quote inside; outside quotes, spaces and commas
// both separate and surrounding spaces are trimmed. A trailing comma or ",," gives an empty item,
// text after a closing quote starts a new item, and an unclosed quote takes the rest.
TEST(CommaText, ReadsItemsAsThePageCallTextsWriteThem) {
  const std::vector<CommaCase> cases = {
      {"", {}},
      {"\"\"", {""}},
      {"\"a\",\"b\"", {"a", "b"}},
      {"\"<b>x</b>\", \"place\"", {"<b>x</b>", "place"}},
      {"a b", {"a", "b"}},
      {"  \"a\"  ,  b  ", {"a", "b"}},
      {"\"a b,c\"", {"a b,c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"<div class=\"\"c\"\">t</div>\", \"p\",-1,0",
       {"<div class=\"c\">t</div>", "p", "-1", "0"}},
      {"\"t\",3,\"1403/01/02\",", {"t", "3", "1403/01/02", ""}},
      {"a,,b", {"a", "", "b"}},
      {"\"a\"b", {"a", "b"}},
      {"\"unterminated, still one", {"unterminated, still one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCommaText(c.text), c.items);
  }
}

// A call needs an identifier name, spaces allowed around it, and a closing parenthesis ending the
// text; parentheses inside a quoted argument do not end it. Member access, a statement before the
// call, a missing name, a name starting with a digit and reversed parentheses are refused.
TEST(PageCallText, SplitsNameAndArgumentsOrRefusesWhatIsNotACall) {
  EXPECT_EQ(ParsePageCall("ShowToastMsg(\"\",\"center\")"),
            (PageCall{"ShowToastMsg", {"", "center"}}));
  EXPECT_EQ(ParsePageCall("closeDialog()"), (PageCall{"closeDialog", {}}));
  EXPECT_EQ(ParsePageCall(" JsRun (\"a(b)c\", \"p\",0,0)"),
            (PageCall{"JsRun", {"a(b)c", "p", "0", "0"}}));
  for (const char* notACall :
       {"noparens", "f(", "a.b(\"x\")", "x=1;f(\"a\")", "(\"a\")", "9f()", "f)("}) {
    SCOPED_TRACE(notACall);
    EXPECT_FALSE(ParsePageCall(notACall).has_value());
  }
}

// The argument array of a built call script, read back as JSON: if any
// argument had escaped its string literal, this would not parse or not match.
nlohmann::json ScriptArguments(const std::string& script) {
  // The slice between the apply call and the last ");return r===undefined" parses only if it is
  // one complete JSON array.
  const std::string open = "f.apply(window,";
  const size_t start = script.find(open) + open.size();
  const size_t end = script.rfind(");return r===undefined");
  return nlohmann::json::parse(script.substr(start, end - start));
}

// Each argument tries to close a string, a bracket or a script element, or carries line-ending
// characters; reading the array back equal to the input shows none left its literal. Raw U+2028,
// U+2029 and newlines must not appear at all, and the function is looked up through window["..."]
// with a fallback message when missing.
TEST(PageCallScript, HostileArgumentsStayData) {
  const Strings args = {
      "\");alert(1);//",
      "'];alert(2);//",
      "back\\slash\\\"",
      "</script><script>alert(3)</script>",
      "line\u2028sep\u2029para",
      "new\nline\r\ttab\x01",
      "علی & <b>",
      "",
  };
  const std::string script = BuildPageCallScript("ShowDialogMsg", args);
  EXPECT_EQ(ScriptArguments(script), nlohmann::json(args));
  EXPECT_EQ(script.find("</script"), std::string::npos);
  EXPECT_EQ(script.find("\u2028"), std::string::npos);
  EXPECT_EQ(script.find("\u2029"), std::string::npos);
  EXPECT_EQ(script.find('\n'), std::string::npos);
  EXPECT_THAT(script, ::testing::HasSubstr("window[\"ShowDialogMsg\"]"));
  EXPECT_THAT(script, ::testing::HasSubstr(std::string(kMissingPageFunction)));
}

TEST(PageCallScript, InvalidUtf8BecomesReplacementCharacters) {
  // 0xFF is never valid UTF-8 and 0xC3 must be followed by a continuation byte, not "(", so each
  // becomes U+FFFD while "(" and the rest survive.
  const std::string script = BuildPageCallScript("f", {"a\xff\xc3(b"});
  EXPECT_EQ(ScriptArguments(script), nlohmann::json({"a\uFFFD\uFFFD(b"}));
}

// The bridge is declared after the page, dispatcher and capture, so it is built after them and
// destroyed before them.
class ScriptBridgeTest : public ::testing::Test {
 protected:
  test::FakePageHost page;
  test::TestDispatcher ui;
  LogCapture log;
  std::unique_ptr<ScriptBridge> bridge = std::make_unique<ScriptBridge>(page, ui);
  Strings seen;
  std::vector<Strings> texts;  // the arguments of each SaveText, as they arrived
  void SetUp() override {
    bridge->Commands().Register("SaveText", [this](std::string title, std::string text) {
      texts.push_back({title, text});
    });
    bridge->Commands().Register("StackPush", [this](int code) {
      // Marks a call that ran off the UI thread, so the order tests also show where each handler
      // ran.
      seen.push_back("push " + std::to_string(code) + (ui.IsUiThread() ? "" : " off-ui"));
    });
    bridge->Commands().Register("BackFunc", [this] { seen.push_back("back"); });
    bridge->Commands().Register("Fails", [] { throw std::runtime_error("handler failed"); });
  }
};

TEST_F(ScriptBridgeTest, NavigationsAndScriptMessagesRunOnTheUiThreadInArrivalOrder) {
  // An ordinary navigation returns false and proceeds; a command address returns true, as the
  // bridge takes it over.
  EXPECT_FALSE(bridge->OnNavigation("file:///work/KelvoAppUI/html/MainPage.html"));
  EXPECT_TRUE(bridge->OnNavigation("kelvosch:StackPush(5)"));
  bridge->OnScriptMessage("KelvoSch:BackFunc()");
  // The handler's exception is logged and the calls queued after it still run.
  bridge->OnScriptMessage("KelvoSch:Fails()");
  {
    test::ThreadPerTaskPool pool;  // a navigation reported from another thread
    pool.Run([this] { bridge->OnNavigation("KelvoSch:StackPush(7)"); });
  }
  EXPECT_TRUE(seen.empty()) << "nothing runs inside the web view's signal";
  ui.RunPending();
  EXPECT_EQ(seen, (Strings{"push 5", "back", "push 7"}));
  EXPECT_EQ(log.errors, Strings{"handler failed"});
}

std::string CommandMessage(const std::string& name, const Strings& args) {
  return nlohmann::json{{"name", name}, {"args", args}}.dump();
}

// Typed text reaches the handler byte for byte: nothing is decoded, split,
// trimmed or unquoted on the way.
TEST_F(ScriptBridgeTest, CommandMessagesDeliverTypedTextWhole) {
  // Repeats the commas, parentheses, quotes, percent signs and bars that an address would split,
  // unquote or decode, up to 10000 bytes.
  std::string longText;
  while (longText.size() < 10000) longText += "a,b) 'c' \"d\" 100% |";
  longText.resize(10000);
  const Strings typed = {
      ", ) ' \" % |",
      "Ch. 3, ex. 1-4 (odd)",
      longText,
      "تکلیف فصل ۳، تمرین (۱ تا ۴)",
      "😀👍🏽 done",
      "",
      "back\\slash\\",
      "line one\nline two\r\n",
      "%41%2C%29 stays escaped",
      "'single' and \"double\"",
      "  padded;  ",
      "KelvoSch:BackFunc()",
  };
  for (const std::string& text : typed) {
    // The title prefix tells the two arguments apart, so a swapped or merged pair shows.
    bridge->OnScriptMessage(CommandMessage("SaveText", {"title: " + text, text}));
  }
  ui.RunPending();
  ASSERT_EQ(texts.size(), typed.size());
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(texts[i], (Strings{"title: " + typed[i], typed[i]})) << i;
  }
  EXPECT_EQ(log.errors, Strings{});
}

// The engine's own JSON, escapes and all, and the type conversions an
// address gets.
TEST_F(ScriptBridgeTest, CommandMessagesReadTheEnginesJsonAndConvertArguments) {
  bridge->OnScriptMessage(R"({"name":"SaveText","args":["\u0041\"\\\/","\ud83d\ude00\n"]})");
  bridge->OnScriptMessage(R"(  {"args":["12"],"name":"stackpush","from":"page"})");
  ui.RunPending();
  EXPECT_EQ(texts, (std::vector<Strings>{{"A\"\\/", "😀\n"}}));
  EXPECT_EQ(seen, Strings{"push 12"});
  EXPECT_EQ(log.errors, Strings{});
}

TEST_F(ScriptBridgeTest, MalformedCommandMessagesAreLoggedAndDropped) {
  struct Case {
    std::string message;
    std::string error;
  };
  const std::string dropped = "Command message dropped: ";
  // Each bad message logs one error naming the reason and runs nothing; a lone surrogate counts as
  // not JSON, and JSON that is not an object is logged as not a command, with its text.
  const std::vector<Case> cases = {
      {R"({"name":"SaveText","args":["a","b"])", dropped + "not JSON"},
      {R"({"name":"SaveText","args":["a","b"]} x)", dropped + "not JSON"},
      {R"({"name":"SaveText","args":["a","\ud800"]})", dropped + "not JSON"},
      {R"({"name":7,"args":["a","b"]})", dropped + "the name is not a string"},
      {R"({"args":["a","b"]})", dropped + "the name is not a string"},
      {R"({"name":"SaveText"})", dropped + "the arguments are not an array"},
      {R"({"name":"SaveText","args":"a,b"})", dropped + "the arguments are not an array"},
      {R"({"name":"SaveText","args":["a",2]})", dropped + "an argument is not a string"},
      {R"({"name":"SaveText","args":["a",null]})", dropped + "an argument is not a string"},
      // The log never carries what the message held: it may be a password.
      {R"({"name":"SaveText","args":["a",{"pass":"s3cret"}]})",
       dropped + "an argument is not a string"},
      {R"({"name":"SaveText","args":["a"]})", "Parameter count mismatch."},
      {R"({"name":"NoSuchCommand","args":[]})", "Method not found: NoSuchCommand"},
      {R"(["SaveText","a","b"])", R"(Script message is not a command: ["SaveText","a","b"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    log.errors.clear();
    bridge->OnScriptMessage(c.message);
    ui.RunPending();
    EXPECT_EQ(log.errors, Strings{c.error});
  }
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(seen.empty());
}

// Messages and navigations share one queue, so handlers run in arrival order whatever their form
// or thread.
TEST_F(ScriptBridgeTest, CommandMessagesAndAddressesKeepOneOrder) {
  bridge->OnScriptMessage(CommandMessage("StackPush", {"1"}));
  bridge->OnNavigation("KelvoSch:StackPush(2)");
  bridge->OnScriptMessage("KelvoSch:BackFunc()");
  {
    test::ThreadPerTaskPool pool;  // a message handed over from another thread
    pool.Run([this] { bridge->OnScriptMessage(CommandMessage("StackPush", {"3"})); });
  }
  bridge->OnScriptMessage(CommandMessage("BackFunc", {}));
  ui.RunPending();
  EXPECT_EQ(seen, (Strings{"push 1", "push 2", "back", "push 3", "back"}));
}

TEST_F(ScriptBridgeTest, AScriptMessageThatIsNoCommandIsLoggedAndDropped) {
  bridge->OnScriptMessage("javascript:alert(1)");
  ui.RunPending();
  EXPECT_TRUE(seen.empty());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_THAT(log.errors[0], ::testing::HasSubstr("javascript:alert(1)"));
}

// A command queued before the bridge is destroyed must not reach its handler when the dispatcher
// later runs.
TEST_F(ScriptBridgeTest, ACommandQueuedWhenTheBridgeGoesAwayDoesNothing) {
  bridge->OnNavigation("KelvoSch:BackFunc()");
  bridge.reset();
  ui.RunPending();
  EXPECT_TRUE(seen.empty());
}

TEST_F(ScriptBridgeTest, PageCallsReachThePageAsStringArguments) {
  std::string answer = "unset";
  page.functionResults["GetValue"] = "42";
  // The text is parsed into a name and string arguments and passed to the page host; with this
  // fake page the answer reaches the callback without pumping the dispatcher.
  bridge->CallPage("GetValue(\"#id\")", [&](const std::string& r) { answer = r; });
  EXPECT_EQ(answer, "42");
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(page.calls[0], (test::FakePageHost::Call{"GetValue", {"#id"}}));
}

TEST_F(ScriptBridgeTest, ATextThatIsNoPageCallNeverRunsAsScript) {
  std::string answer = "unset";
  // Text that is not a single call is neither sent nor run: the callback gets an empty answer and
  // one error is logged.
  bridge->CallPage("document.body.innerHTML=\"x\"", [&](const std::string& r) { answer = r; });
  EXPECT_EQ(answer, "");
  EXPECT_TRUE(page.calls.empty());
  EXPECT_TRUE(page.scripts.empty());
  EXPECT_EQ(log.errors.size(), 1u);

  // RunClientScript passes its text to the page unparsed.
  bridge->RunClientScript("document.title", {});
  EXPECT_EQ(page.scripts, Strings{"document.title"});
}

}  // namespace
}  // namespace kelvo
