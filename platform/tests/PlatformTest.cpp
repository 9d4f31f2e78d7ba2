// The GLib adapters without a window: the dispatcher on a real main loop, and
// reading the engine version from a user agent.

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/DesktopStyle.h"
#include "platform/GlibDispatcher.h"
#include "platform/GtkShellServices.h"
#include "util/Log.h"

namespace kelvo {
namespace {

// Iterates the default main context until done() holds or time runs out.
bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  // The deadline is fixed once. If done() already holds, the function returns without iterating
  // the loop.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // With FALSE the iteration dispatches only what is ready and never blocks, so the deadline is
    // checked again even when nothing arrives.
    g_main_context_iteration(nullptr, FALSE);
    // The short sleep keeps the poll from spinning a core while it waits on other threads or
    // timers.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(GlibDispatcher, PostsRunOnTheUiThreadInTheOrderMadeFromEveryThread) {
  GlibDispatcher ui;
  std::vector<int> seen;  // touched only on the UI thread
  std::atomic<bool> offUiThread{false};
  constexpr int kPerThread = 200;
  // Each poster queues kPerThread closures carrying base+i, so 0..199 mark thread a and 1000..1199
  // mark thread b.
  auto poster = [&](int base) {
    for (int i = 0; i < kPerThread; ++i)
      ui.Post([&, n = base + i] {
        if (!ui.IsUiThread()) offUiThread = true;
        seen.push_back(n);
      });
  };
  // Both threads post while no loop runs, so all 400 closures wait in the queue until RunLoopUntil
  // dispatches them on this thread.
  std::thread a(poster, 0), b(poster, 1000);
  a.join();
  b.join();
  // This is an ASSERT because, if the count never reaches 400, the checks below would index fromA
  // or fromB past their end.
  ASSERT_TRUE(RunLoopUntil([&] { return seen.size() == 2 * kPerThread; }));
  EXPECT_FALSE(offUiThread);
  // Each thread's posts keep their order, whatever the interleaving.
  std::vector<int> fromA, fromB;
  // The posts are split by value: anything below 1000 came from a. An interleaving such as
  // 0,1000,1,1001 still yields 0,1 and 1000,1001.
  for (int n : seen) (n < 1000 ? fromA : fromB).push_back(n);
  for (int i = 0; i < kPerThread; ++i) {
    EXPECT_EQ(fromA[i], i);
    EXPECT_EQ(fromB[i], 1000 + i);
  }
}

TEST(GlibDispatcher, RunSyncFromAWorkerWaitsForTheUiThreadAndOnItRunsAtOnce) {
  GlibDispatcher ui;
  std::atomic<bool> ranOnUi{false}, returned{false};
  std::thread worker([&] {
    ui.RunSync([&] { ranOnUi = ui.IsUiThread(); });
    returned = true;
  });
  ASSERT_TRUE(RunLoopUntil([&] { return returned.load(); }));
  // The join comes only after the loop has run. Joining first would leave RunSync waiting on a
  // loop that nobody iterates.
  worker.join();
  EXPECT_TRUE(ranOnUi);

  bool ranInline = false;
  // This call is on the UI thread with no loop running, so it can only return with ranInline set
  // if it runs the function directly.
  ui.RunSync([&] { ranInline = true; });
  EXPECT_TRUE(ranInline);
}

TEST(GlibDispatcher, AThrowingPostIsLoggedAndTheQueueGoesOn) {
  GlibDispatcher ui;
  std::vector<std::string> errors;
  // Keeps only error-level messages. The sink is reset below, before errors goes out of scope.
  SetLogSink([&](LogLevel level, const std::string&, const std::string& message) {
    if (level == LogLevel::Error) errors.push_back(message);
  });
  bool after = false;
  // The exception must not escape the dispatch. The next post still running shows that the queue
  // survived it.
  ui.Post([] { throw std::runtime_error("broken continuation"); });
  ui.Post([&] { after = true; });
  EXPECT_TRUE(RunLoopUntil([&] { return after; }));
  SetLogSink({});
  // The logged message is the exception's what() text alone.
  EXPECT_EQ(errors, std::vector<std::string>{"broken continuation"});
}

TEST(GlibDispatcher, TimersRepeatUntilStoppedEvenFromTheirOwnTick) {
  GlibDispatcher ui;
  int selfStopping = 0, repeating = 0;
  TimerId first = 0;
  // first is assigned when StartTimer returns, and the tick reads it through the reference, so it
  // holds the real id by the time the 5 ms tick fires.
  first = ui.StartTimer(5, [&] {
    ++selfStopping;
    // The timer stops itself from inside its own tick, so it must fire exactly once.
    ui.StopTimer(first);
  });
  TimerId second = ui.StartTimer(5, [&] { ++repeating; });
  EXPECT_NE(first, second);
  ASSERT_TRUE(RunLoopUntil([&] { return repeating >= 3; }));
  ui.StopTimer(second);
  const int stoppedAt = repeating;
  // A 50 ms wait spans ten 5 ms periods, in which a timer that had not truly stopped would tick
  // again.
  auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  RunLoopUntil([&] { return std::chrono::steady_clock::now() > settle; });
  EXPECT_EQ(selfStopping, 1);
  EXPECT_EQ(repeating, stoppedAt);
  // A stopped id stays stopped: a new timer never gets it back.
  EXPECT_GT(ui.StartTimer(5, [] {}), second);
}

TEST(EngineVersionFromUserAgent, TakesTheAppleWebKitTokenOrZero) {
  const struct {
    const char* agent;
    const char* version;
  } cases[] = {
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 "
       "Safari/605.1.15",
       "605.1.15"},
      {"AppleWebKit/612", "612"},
      {"Mozilla/5.0 (X11; Linux x86_64)", "0"},
      {"AppleWebKit/ (KHTML)", "0"},
      {"", "0"},
  };
  // An empty agent, an agent without the token, and a token with nothing after the slash all give
  // "0". The agent is streamed so a failure names its case.
  for (const auto& c : cases) EXPECT_EQ(EngineVersionFromUserAgent(c.agent), c.version) << c.agent;
}

// The portal answers ReadOne with (v), the older Read with (v) holding
// another v; SettingChanged hands the value itself.
TEST(DesktopStyle, ThePortalsColourSchemeReadsAsDarkLightOrNoPreference) {
  struct Case {
    const char* what;
    GVariant* value;
    std::optional<bool> dark;
  };
  // Read's answer is a (v) wrapping another v and must be unwrapped twice. A bare uint32 is the
  // SettingChanged form.
  const Case cases[] = {
      {"ReadOne, prefer dark", g_variant_new("(v)", g_variant_new_uint32(1)), true},
      {"Read, prefer light", g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(2))),
       false},
      {"changed, no preference", g_variant_new_uint32(0), std::nullopt},
      {"a scheme not known yet", g_variant_new_uint32(7), std::nullopt},
      {"not a number", g_variant_new("(v)", g_variant_new_string("dark")), std::nullopt},
  };
  for (const Case& c : cases) {
    // g_variant_new returns floating references. ref_sink takes ownership so that the unref below
    // frees each case.
    GVariant* value = g_variant_ref_sink(c.value);
    EXPECT_EQ(PortalSchemeIsDark(value), c.dark) << c.what;
    g_variant_unref(value);
  }
  // A null value also reads as no preference.
  EXPECT_EQ(PortalSchemeIsDark(nullptr), std::nullopt);
}

// The settings portal on a session bus of the test's own: ReadOne answers
// the colour scheme it holds, and a change is told by SettingChanged.
class FakeSettingsPortal {
 public:
  explicit FakeSettingsPortal(guint32 scheme) : scheme_(scheme) {
    // g_test_dbus_up points the session-bus address at this private bus, so the g_bus_get_sync
    // below and the code under test both reach it.
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    static constexpr const char* kInterface =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
        "</interface></node>";
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    // Only method calls are handled. Whatever ReadOne is asked, it answers the held scheme as a
    // (v) holding a uint32.
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
           GDBusMethodInvocation* invocation, gpointer self) {
          const guint32 scheme = static_cast<FakeSettingsPortal*>(self)->scheme_;
          g_dbus_method_invocation_return_value(invocation,
                                                g_variant_new("(v)", g_variant_new_uint32(scheme)));
        },
        nullptr, nullptr, {}};
    // Registered at the portal's object path with this object as user data, so the handler reads
    // scheme_ as Change updates it.
    g_dbus_connection_register_object(connection_, kPath, node->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // Takes the portal's well-known bus name on the private bus so that calls addressed to it
    // reach this object. The reply is dropped.
    GVariant* owned = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (owned) g_variant_unref(owned);
  }
  ~FakeSettingsPortal() {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }
  void Change(guint32 scheme) {
    // scheme_ changes before the signal is sent, so a later ReadOne agrees with what the signal
    // said.
    scheme_ = scheme;
    // A null destination broadcasts the signal to every watcher on the bus.
    g_dbus_connection_emit_signal(
        connection_, nullptr, kPath, "org.freedesktop.portal.Settings", "SettingChanged",
        g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                      g_variant_new_uint32(scheme)),
        nullptr);
  }

 private:
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
  GTestDBus* bus_;
  GDBusConnection* connection_;
  guint32 scheme_;
};

// Without a display GTK has no preference to give: the style starts light,
// turns dark when the portal answers, and follows the portal's change.
TEST(DesktopStyle, TheWatchFollowsThePortalAsItChanges) {
  // The portal starts at 1, which ReadOne answers as prefer dark.
  FakeSettingsPortal portal(1);
  std::vector<bool> told;
  DesktopStyleWatch watch([&](bool dark) { told.push_back(dark); });
  // Two values are expected: first the light start, since without a display GTK gives no
  // preference, then the portal's dark answer.
  ASSERT_TRUE(RunLoopUntil([&] { return told.size() == 2; }));
  // 2 means prefer light, so the watch must report a third value, false.
  portal.Change(2);
  ASSERT_TRUE(RunLoopUntil([&] { return told.size() == 3; }));
  EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

TEST(DesktopStyle, GtkPrefersDarkByTheAskedVariantOrTheThemesName) {
  // Dark when the dark variant is asked for, or when the theme name carries a dark suffix after
  // '-' or ':' in either case. A name that merely starts with Dark is not dark.
  EXPECT_TRUE(GtkPrefersDark(TRUE, "Adwaita"));
  EXPECT_TRUE(GtkPrefersDark(FALSE, "Adwaita-dark"));
  EXPECT_TRUE(GtkPrefersDark(FALSE, "Adwaita:dark"));
  EXPECT_TRUE(GtkPrefersDark(FALSE, "Yaru-Dark"));
  EXPECT_FALSE(GtkPrefersDark(FALSE, "Adwaita"));
  EXPECT_FALSE(GtkPrefersDark(FALSE, "Darkness"));
  // A null theme name without the dark variant reads as light.
  EXPECT_FALSE(GtkPrefersDark(FALSE, nullptr));
}

}  // namespace
}  // namespace kelvo
