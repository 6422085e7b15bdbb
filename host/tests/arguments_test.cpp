/*
 * Tests Arguments, the typed reader over one command's JSON arguments, and CommandRouter, which
 * turns request text into either an ok result or an error message. Each refusal case builds
 * Arguments under the command name greet, runs a single reader and compares the thrown CallError
 * text exactly. That pins the message format: the command, the argument in backticks, and the JSON
 * kind that was found. The router cases send raw request text to dispatch and compare the dumped
 * result or the error, while a counter inside the greet handler records which requests reached it.
 */
#include "bridge/arguments.h"

#include <gtest/gtest.h>

#include "bridge/command_router.h"

namespace kavrim::bridge {
namespace {

using nlohmann::json;

TEST(Arguments, ReadsTypedValues) {
  const Arguments args(
      "start_capture",
      json{{"sourceId", 3}, {"fps", 30.0}, {"sourceType", "screen"}, {"channel", {{"__kavrimChannel", 7}}}});
  EXPECT_EQ(args.u32("sourceId"), 3u);
  // A number with no fractional part is accepted as u32 even when written as a float, so 30.0
  // reads as 30.
  EXPECT_EQ(args.u32("fps"), 30u);
  EXPECT_EQ(args.text("sourceType"), "screen");
  // A channel is an object whose key __kavrimChannel holds the id, and reading it yields that id,
  // here 7.
  EXPECT_EQ(args.channel("channel").id, 7u);
}

TEST(Arguments, RefusalsNameTheCommandAndTheArgument) {
  struct Case {
    const char* name;
    json args;
    std::function<void(const Arguments&)> read;
    const char* expected;
  };
  // Both -1 and 1.5 report "got number": the message names the JSON kind that was seen, not why
  // the value fell outside the unsigned range, and 4294967296 is one past that range's top of
  // 4294967295.
  const Case cases[] = {
      {"missing", json::object(), [](const Arguments& a) { (void)a.text("name"); },
       "command greet: missing argument `name`"},
      {"null counts as missing", json{{"name", nullptr}}, [](const Arguments& a) { (void)a.text("name"); },
       "command greet: missing argument `name`"},
      {"number for text", json{{"name", 5}}, [](const Arguments& a) { (void)a.text("name"); },
       "command greet: argument `name` must be text, got number"},
      {"text for boolean", json{{"name", "true"}}, [](const Arguments& a) { (void)a.boolean("name"); },
       "command greet: argument `name` must be a boolean, got text"},
      {"negative for unsigned", json{{"name", -1}}, [](const Arguments& a) { (void)a.u32("name"); },
       "command greet: argument `name` must be an unsigned 32-bit integer, got number"},
      {"fraction for unsigned", json{{"name", 1.5}}, [](const Arguments& a) { (void)a.u32("name"); },
       "command greet: argument `name` must be an unsigned 32-bit integer, got number"},
      {"too large for unsigned", json{{"name", 4294967296LL}}, [](const Arguments& a) { (void)a.u32("name"); },
       "command greet: argument `name` must be an unsigned 32-bit integer, got number"},
      {"plain object for channel", json{{"name", {{"id", 1}}}}, [](const Arguments& a) { (void)a.channel("name"); },
       "command greet: argument `name` must be a channel, got object"},
      {"number for channel", json{{"name", 1}}, [](const Arguments& a) { (void)a.channel("name"); },
       "command greet: argument `name` must be a channel, got number"},
  };
  for (const auto& c : cases) {
    try {
      c.read(Arguments("greet", c.args));
      // ADD_FAILURE keeps the loop running, so one accepted case does not hide the results of the
      // rest; an exception other than CallError would escape and fail the whole test.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CallError& e) {
      EXPECT_STREQ(e.what(), c.expected) << c.name;
    }
  }
}

TEST(CommandRouter, AnswersEveryRequestOnce) {
  CommandRouter router;
  int calls = 0;
  router.add("greet", [&](const Arguments& a) -> nlohmann::ordered_json {
    ++calls;
    return "Hello, " + a.text("name");
  });
  // A handler that throws std::runtime_error becomes an error outcome reading "command boom
  // failed: " followed by the exception text, instead of the exception leaving dispatch.
  router.add("boom", [](const Arguments&) -> nlohmann::ordered_json { throw std::runtime_error("disk full"); });

  struct Case {
    const char* request;
    bool ok;
    std::string text;  // result JSON or error
  };
  // The refusals come in layers: an unknown command, missing or mistyped args, a failing handler,
  // a request without a text command, and text that is not JSON at all.
  const Case cases[] = {
      {R"({"command":"greet","args":{"name":"Ada"}})", true, R"("Hello, Ada")"},
      {R"({"command":"nope","args":{}})", false, "unknown command `nope`"},
      {R"({"command":"greet"})", false, "command greet: missing argument `name`"},
      {R"({"command":"greet","args":[1]})", false, "command greet: arguments must be an object, got list"},
      {R"({"command":"boom"})", false, "command boom failed: disk full"},
      {R"({"args":{}})", false, "malformed host request: `command` must be text"},
      {R"(not json)", false, "malformed host request: expected {\"command\", \"args\"}"},
  };
  for (const auto& c : cases) {
    const auto outcome = router.dispatch(c.request);
    EXPECT_EQ(outcome.ok, c.ok) << c.request;
    // Results are compared as dumped JSON, so the text result keeps its surrounding quotes.
    EXPECT_EQ(outcome.ok ? outcome.result.dump() : outcome.error, c.text) << c.request;
  }
  EXPECT_EQ(calls, 2);  // the two greet requests; the refused ones never reach a handler
}

}  // namespace
}  // namespace kavrim::bridge
