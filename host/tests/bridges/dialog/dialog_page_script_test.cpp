#include "bridges/dialog/dialog_page_script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "common/temporary_folder.h"

namespace tarnwick::bridges::dialog {
namespace {

// The script is run by Node over a stand-in page bridge that records each
// call and answers confirm with true and message with the grant's refusal.
// Node ends with an error on an unhandled rejection, which is how a refusal
// that alert() let escape would show.
constexpr std::string_view kHarness = R"js(
const calls = [];
globalThis.window = globalThis;
window.__TARNWICK_BRIDGE__ = {
  invoke(command, args) {
    calls.push([command, args]);
    if (command === "plugin:dialog|confirm") return Promise.resolve(true);
    return Promise.reject("Command plugin:dialog|message not allowed by ACL");
  },
};
const script = require("fs").readFileSync(process.argv[2], "utf8");
(0, eval)(script);
(async () => {
  const pending = window.confirm("Delete Amp?");
  const isPromise = pending instanceof Promise;
  const answer = await pending;
  await window.confirm(42);
  await window.confirm();
  const alerted = window.alert("hello");
  await new Promise((done) => setTimeout(done, 10));
  console.log(JSON.stringify({ isPromise, answer, alerted: alerted === undefined, calls }));
})();
)js";

bool node_available() { return std::system("node --version >/dev/null 2>&1") == 0; }

std::string run(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
  return output;
}

TEST(DialogPageScript, ReplacesConfirmAndAlertWithBridgeCalls) {
  if (!node_available()) GTEST_SKIP() << "node is not installed";
  tarnwick::testing::TemporaryFolder folder;
  const auto script = folder.write("dialog.js", dialog_page_script());
  const auto harness = folder.write("harness.js", kHarness);

  const std::string output =
      run("node '" + harness.string() + "' '" + script.string() + "' 2>&1; echo \"exit $?\"");

  EXPECT_EQ(output, R"({"isPromise":true,"answer":true,"alerted":true,"calls":[)"
                    R"(["plugin:dialog|confirm",{"message":"Delete Amp?"}],)"
                    R"(["plugin:dialog|confirm",{"message":"42"}],)"
                    R"(["plugin:dialog|confirm",{"message":""}],)"
                    R"(["plugin:dialog|message",{"message":"hello"}]]})"
                    "\nexit 0\n");
}

}  // namespace
}  // namespace tarnwick::bridges::dialog
