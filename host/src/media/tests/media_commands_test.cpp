#include "media/media_commands.h"

#include <gtest/gtest.h>

namespace kavrim::media {
namespace {

TEST(MediaCommands, AnswerNotAvailableUntilTheEngineLands) {
  bridge::CommandRouter router;
  registerMediaCommands(router);

  auto available = router.call("media.available", nullptr);
  ASSERT_TRUE(available.ok);
  EXPECT_EQ(available.result, false);

  struct Case {
    const char* command;
    nlohmann::json args;
    std::string error;
  };
  for (const Case& test : std::vector<Case>{
           {"media.connect",
            {{"url", "ws://127.0.0.1:7880"}, {"token", "t"}},
            "command media.connect: the desktop media engine is not available yet"},
           {"media.disconnect", nullptr, "command media.disconnect: the desktop media engine is not available yet"},
       }) {
    SCOPED_TRACE(test.command);
    auto outcome = router.call(test.command, test.args);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, test.error);
  }

  // A broken call is told what is wrong with it, not that the engine is missing.
  for (const nlohmann::json& args : {nlohmann::json(nullptr), nlohmann::json{{"url", 5}, {"token", "t"}},
                                     nlohmann::json{{"url", "ws://x"}}, nlohmann::json("text")}) {
    SCOPED_TRACE(args.dump());
    auto outcome = router.call("media.connect", args);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.find("not available"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("media.connect"), std::string::npos) << outcome.error;
  }
}

}  // namespace
}  // namespace kavrim::media
