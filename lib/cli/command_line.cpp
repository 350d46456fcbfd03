// The parser and the usage text of the option tables.
#include "lib/cli/command_line.h"

#include <cstdio>
#include <cstring>

// The build gives the project's version.
#ifndef VANTOREL_VERSION
#error "VANTOREL_VERSION is not defined"
#endif

namespace cli {

namespace {

// Command-line words are matched against a table of options, and the same table is printed as the
// usage text. parse walks the words once, handing each option's value to its setter on the spot
// and counting operands; what is required is checked only after the walk, so a refusal can leave
// some targets already stored. A main calls parse first and goes on after Outcome::run; the other
// outcomes go to answer, which prints the usage or the version, or passes the problem on to
// refuse.
const Option* findOption(const CommandLine& line, const std::string& name) {
  for (const Option& option : line.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// "--name VALUE", as the synopsis and the usage entry show an option.
std::string shownAs(const char* name, const char* valueName) {
  std::string shown = name;
  if (valueName != nullptr) shown.append(" ").append(valueName);
  return shown;
}

}  // namespace

// problem is written only together with Outcome::refused; the other outcomes leave it as it was.
Outcome parse(const CommandLine& line, int argc, const char* const* argv, std::string& problem) {
  std::vector<const Option*> seen;
  int operands = 0;
  bool optionsEnded = false;
  // Cleared before the first word, so names left from a default or an earlier parse do not mix
  // with the new ones.
  if (line.operands.into != nullptr) line.operands.into->clear();

  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A lone "-" and an empty word are operands; "-5" counts as an option and becomes an operand
    // only after "--".
    const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !looksLikeOption) {
      // A null synopsis refuses operands whatever most says; with most = 2 the third one is
      // refused.
      const bool takesMore = line.operands.synopsis != nullptr &&
                             (line.operands.most < 0 || operands < line.operands.most);
      if (!takesMore) {
        problem = "unexpected argument " + quoted(argument);
        return Outcome::refused;
      }
      if (line.operands.into != nullptr) line.operands.into->push_back(argument);
      ++operands;
      continue;
    }

    // "--name=value" is "--name value".
    const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    // Only a word starting with "--" is split, at its first '=': "--out=a=b" gives "--out" and
    // "a=b", while "-x=1" is looked up whole. Without '=', npos makes substr take the entire word.
    const std::string name = argument.substr(0, equals);
    const bool inlineValue = equals != std::string::npos;
    const bool builtin = name == "--help" || name == "-h" || name == "--version";
    const Option* option = builtin ? nullptr : findOption(line, name);
    if (!builtin && option == nullptr) {
      problem = "unknown option " + quoted(name);
      return Outcome::refused;
    }
    const bool flag = builtin || option->valueName == nullptr;
    if (flag && inlineValue) {
      problem = "option " + quoted(name) + " takes no value";
      return Outcome::refused;
    }
    // A builtin has no table entry, so option is null here and must not reach the setter call
    // below.
    if (builtin) return name == "--version" ? Outcome::version : Outcome::help;

    std::string value;
    if (inlineValue) {
      value = argument.substr(equals + 1);
    } else if (!flag) {
      if (i + 1 >= argc) {
        problem = "missing value after " + quoted(name);
        return Outcome::refused;
      }
      // The next word is taken as it stands, so "--offset -5" needs no special form, and "--out
      // --help" hands "--help" to the setter.
      value = argv[++i];
    }
    std::string reason;
    if (!option->set(flag ? nullptr : value.c_str(), reason)) {
      problem = flag ? "option " + quoted(name) + ": " + reason
                     : "bad value " + quoted(value) + " for " + quoted(name) + ": " + reason;
      return Outcome::refused;
    }
    seen.push_back(option);
  }

  for (const Option& option : line.options) {
    if (!option.required) continue;
    bool given = false;
    // Options are compared by address, which works because seen points into line.options and the
    // parse does not change that vector.
    for (const Option* other : seen) given = given || other == &option;
    if (!given) {
      problem = "missing option " + quoted(shownAs(option.name, option.valueName));
      return Outcome::refused;
    }
  }
  if (operands < line.operands.least) {
    problem = line.operands.missing != nullptr ? line.operands.missing
                                               : std::string("missing ") + line.operands.synopsis;
    return Outcome::refused;
  }
  return Outcome::run;
}

std::string usage(const CommandLine& line) {
  std::string text = std::string("usage: ") + line.program + " [OPTION]...";
  for (const Option& option : line.options) {
    if (option.required) text.append(" ").append(shownAs(option.name, option.valueName));
  }
  if (line.operands.synopsis != nullptr) text += std::string(" ") + line.operands.synopsis;
  text += "\n";
  text += line.about;
  text += "\n";

  struct Entry {
    std::string head;
    const char* help;
  };
  std::vector<Entry> entries;
  for (const Option& option : line.options) entries.push_back({"  " + shownAs(option.name, option.valueName), option.help});
  entries.push_back({"  --help", "print this help and exit"});
  entries.push_back({"  --version", "print the version and exit"});

  // The help texts start in one column, past the longest head up to a limit;
  // the help of a longer head starts on the next line, in that column.
  constexpr size_t kWidestColumn = 24;
  size_t column = 0;
  for (const Entry& entry : entries) {
    // A head past the limit does not widen the column: "  --size WxH" has 12 characters and asks
    // for column 14, while a head of 23 would ask for 25 and is passed over.
    if (entry.head.size() + 2 <= kWidestColumn && entry.head.size() + 2 > column) column = entry.head.size() + 2;
  }
  for (const Entry& entry : entries) {
    std::string left = entry.head;
    if (entry.head.size() + 2 > column) left += '\n';
    // A head that fits is padded up to the column; after a line break the padding is the full
    // column. The test also keeps the unsigned subtraction from wrapping.
    left.append(entry.head.size() + 2 <= column ? column - entry.head.size() : column, ' ');
    for (const char* c = entry.help; *c != '\0'; ++c) {
      left += *c;
      if (*c == '\n') left += std::string(column, ' ');
    }
    text += left + "\n";
  }
  text += line.epilogue;
  return text;
}

std::string version(const char* program) { return std::string(program) + " " + VANTOREL_VERSION + "\n"; }

int answer(const CommandLine& line, Outcome outcome, const std::string& problem) {
  if (outcome == Outcome::refused) return refuse(line.program, problem);
  const std::string text = outcome == Outcome::version ? version(line.program) : usage(line);
  // A usage that never reached its reader (a full disk, a closed pipe) is not a success.
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  // fputs may only fill the buffer, so a failed write can first show in the flush; both results
  // count.
  if (!written) std::fprintf(stderr, "%s: cannot write to standard output\n", line.program);
  return written ? 0 : 1;
}

int refuse(const char* program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s (see --help)\n", program, problem.c_str());
  return 2;
}

}  // namespace cli
