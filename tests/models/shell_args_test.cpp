/*
 * Checks how JSON arguments are read into window, save-dialog and confirm-dialog options. A reader
 * and its matching text function are joined by read_as into one callable that takes ShellArgs and
 * gives a string, with a failure rendered as `error: ` plus its message. One table can then list
 * good and bad input for all three readers, and a single loop compares plain strings. An option
 * field is covered once its text function prints it, so a new field has to be added there as well
 * as to the table.
 */
#include "models/shell_args.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

namespace brevane::models {
namespace {

using nlohmann::json;

// What one reader made of the arguments, written out so that one table can hold all three readers.
std::string window_text(const WindowOptions& o) {
  // The title stands in quotes so that an empty one still shows, as ''.
  return fmt::format("{} {} '{}' {}x{} min {}x{} decorations={} page_title_bar={}", o.label, o.path, o.title,
                     o.width, o.height, o.min_width, o.min_height, o.decorations, o.page_draws_title_bar);
}

std::string save_text(const SaveDialogOptions& o) {
  std::string out = fmt::format("'{}' '{}'", o.title, o.default_path);
  // Filters are appended in list order, so `JSON:json Text:txt,log` pins their sequence as well as
  // their content. With no filters the text ends after the quoted path.
  for (const auto& f : o.filters)
    out += fmt::format(" {}:{}", f.name, fmt::join(f.extensions, ","));
  return out;
}

std::string confirm_text(const ConfirmDialogOptions& o) {
  // The numeric value of the kind indexes this array, so the order must follow the enum's values,
  // and a new kind needs an entry here.
  static constexpr const char* kinds[] = {"info", "warning", "error"};
  return fmt::format("'{}' '{}' {}/{} {}", o.message, o.title, o.ok_label, o.cancel_label,
                     kinds[static_cast<int>(o.kind)]);
}

template <class T>
std::function<std::string(const ShellArgs&)> read_as(Result<T> (*read)(const ShellArgs&),
                                                     std::string (*text)(const T&)) {
  // Capturing by value copies the two function pointers, so the callable stays valid after read_as
  // returns. The options are dereferenced only after ok() has been checked.
  return [=](const ShellArgs& args) {
    auto read_options = read(args);
    return read_options.ok() ? text(*read_options) : "error: " + read_options.error().text;
  };
}

TEST(ShellArgs, WindowSaveAndConfirmOptionsReadWithDefaultsClampsAndTheShellsWording) {
  // The table rows hold references to these three callables, so they are named locals that live as
  // long as the table.
  const auto window = read_as(read_window_options, window_text);
  const auto save = read_as(read_save_options, save_text);
  const auto confirm = read_as(read_confirm_options, confirm_text);
  struct Case {
    const std::function<std::string(const ShellArgs&)>& read;
    const char* args;
    const char* read_as;
  };
  // Sizes are cut, not rounded: 900.7 gives 900. Both -1 and 100001 fall back to 800x600, while
  // 100000 is still in range and kept. A null minHeight counts as left out and gives 0. Either an
  // `overlay` title bar style or hiddenTitle set to true makes the page draw its title bar.
  const Case cases[] = {
      // Window options: only the label is needed; sizes outside 0..100000 take the default.
      {window, R"({"label":"settings"})",
       "settings / '' 800x600 min 0x0 decorations=true page_title_bar=false"},
      {window,
       R"({"label":"window-1","path":"/?a=1","title":"Brevane","width":900.7,"height":700,"minWidth":800,
           "minHeight":600,"decorations":false,"titleBarStyle":"overlay"})",
       "window-1 /?a=1 'Brevane' 900x700 min 800x600 decorations=false page_title_bar=true"},
      {window,
       R"({"label":"w","width":-1,"height":100001,"minWidth":100000,"minHeight":null,"hiddenTitle":true})",
       "w / '' 800x600 min 100000x0 decorations=true page_title_bar=true"},
      {window, R"({"label":"w","titleBarStyle":"visible"})",
       "w / '' 800x600 min 0x0 decorations=true page_title_bar=false"},
      {window, R"({})", "error: invalid args `label`: missing a string"},
      {window, R"({"label":null})", "error: invalid args `label`: missing a string"},
      {window, R"({"label":7})", "error: invalid args `label`: expected a string"},
      {window, R"({"label":"a b"})", "error: invalid window label a b"},
      {window, R"({"label":"w","path":"https://example.com/"})",
       "error: invalid window path https://example.com/"},
      {window, R"({"label":"w","path":"//example.com/"})", "error: invalid window path //example.com/"},
      {window, R"({"label":"w","width":"wide"})", "error: invalid args `width`: expected a number"},
      {window, R"({"label":"w","decorations":1})", "error: invalid args `decorations`: expected a boolean"},
      // Save options: every member may be left out.
      {save, R"({})", "'' ''"},
      {save,
       R"({"title":"Export","defaultPath":"/tmp/logs.json","filters":[{"name":"JSON","extensions":["json"]},
           {"name":"Text","extensions":["txt","log"]}]})",
       "'Export' '/tmp/logs.json' JSON:json Text:txt,log"},
      {save, R"({"filters":null})", "'' ''"},
      {save, R"({"filters":{}})", "error: invalid args `filters`: expected an array"},
      {save, R"({"filters":["JSON"]})", "error: invalid args `filters`: expected objects"},
      {save, R"({"filters":[{"extensions":["json"]}]})", "error: invalid args `name`: missing a string"},
      {save, R"({"filters":[{"name":"JSON"}]})", "error: invalid args `extensions`: expected an array"},
      {save, R"({"filters":[{"name":"JSON","extensions":[1]}]})",
       "error: invalid args `extensions`: expected strings"},
      {save, R"({"title":false})", "error: invalid args `title`: expected a string"},
      // Confirm options: the message is needed; an unknown kind is a plain question.
      {confirm, R"({"message":"Delete?"})", "'Delete?' '' OK/Cancel info"},
      {confirm,
       R"({"message":"Delete %s?","title":"Confirm","okLabel":"Delete","cancelLabel":"Keep","kind":"warning"})",
       "'Delete %s?' 'Confirm' Delete/Keep warning"},
      {confirm, R"({"message":"m","kind":"error"})", "'m' '' OK/Cancel error"},
      {confirm, R"({"message":"m","kind":"fatal"})", "'m' '' OK/Cancel info"},
      {confirm, R"({"title":"t"})", "error: invalid args `message`: missing a string"},
      {confirm, R"({"message":"m","okLabel":1})", "error: invalid args `okLabel`: expected a string"},
  };
  for (const auto& c : cases) {
    // A malformed literal in the table throws here, so it cannot be mistaken for an error that a
    // reader reported.
    const json args = json::parse(c.args);
    EXPECT_EQ(c.read(ShellArgs(args)), c.read_as) << c.args;
  }
}

}  // namespace
}  // namespace brevane::models
