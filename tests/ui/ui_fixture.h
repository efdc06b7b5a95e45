// A test's own installation folder holding template 129, the test templates
// of tests/ui/templates and the string tables, a QApplication and a scripted
// runtime.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scripted_runtime.h"
#include "support/test_environment.h"

namespace ui_test {

// Test templates.
inline constexpr int kControlsTemplate = 900;  // every kind of control
inline constexpr int kFirstPage = 901;         // a page with a plain widget root
inline constexpr int kSecondPage = 902;        // a page whose root is a QDialog
inline constexpr int kThirdPage = 903;
inline constexpr int kTallPage = 904;  // taller than the test screen
inline constexpr int kUnlockTemplate = 129;
inline constexpr int kMissingTemplate = 4242;

class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  std::filesystem::path templatesDir() const;
  void WriteTemplate(int id, const std::string& text);
  qlm_test::ScriptedRuntime& runtime() { return *runtime_; }

  qlm_test::TestEnvironment env_;
  qlm_test::ScriptedRuntimeScope runtime_;
};

}  // namespace ui_test
