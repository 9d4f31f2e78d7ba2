#pragma once
// A main form wired to the recording fakes, in a folder of its own, for the
// session and navigation tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/MainForm.h"
#include "program/Features.h"
#include "support/Fakes.h"

namespace kelvo::test {

// Holds BackFunk() answers until the test releases them, as the web view
// answers after the call has returned.
class DeferringPageHost : public FakePageHost {
 public:
  void CallFunction(const std::string& name, const std::vector<std::string>& args,
                    PageResult onResult) override {
    if (deferBackFunk && name == "BackFunk") {
      calls.push_back({name, args});
      pending.push_back(std::move(onResult));
      return;
    }
    FakePageHost::CallFunction(name, args, std::move(onResult));
  }
  void Answer(const std::string& answer) {
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& done : waiting) done(answer);
  }
  bool deferBackFunk = false;
  std::vector<PageResult> pending;
};

class FormFixture : public ::testing::Test {
 protected:
  FormFixture() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder = std::filesystem::temp_directory_path() /
             ("kelvo-session-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~FormFixture() override {
    form.reset();
    std::filesystem::remove_all(folder);
  }

  virtual TKelvoConfig Config() {
    TKelvoConfig config;
    config.BaseDir = folder.string();
    config.SupportPhone = "021-1234";
    return config;
  }
  // Built on first use, so that a test can prepare the folder first.
  TMainForm& Form() {
    if (!form)
      form = std::make_unique<TMainForm>(
          TMainFormServices{page, ui, pool, shell, shell, ui, Config(), CreateFeatures});
    return *form;
  }
  // Runs a command address as the page would send it.
  void Command(const std::string& address) {
    ASSERT_TRUE(Form().Bridge.DispatchAddress("KelvoSch:" + address)) << address;
  }
  // Sends a command as the page's markup does (KelvoCommand), its
  // arguments whole.
  void Send(const std::string& name, const std::vector<std::string>& args = {}) {
    Form().Bridge.OnScriptMessage(nlohmann::json{{"name", name}, {"args", args}}.dump());
    ui.RunPending();
  }

  std::filesystem::path folder;
  DeferringPageHost page;
  TestDispatcher ui;
  InlinePool pool;
  FakeShell shell;
  std::unique_ptr<TMainForm> form;
};

}  // namespace kelvo::test
