// fol_prover's loop on single lines: settings cells, answers, exit words,
// and the real first-order reader behind the command lexer.
#include "folprover/main.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>

#include "folprover/lexermain.h"
#include "folprover/parsermain.h"
#include "support/bigstack.h"
#include "support/printer.h"
#include "tests/capture.h"

namespace folprover {
namespace {

using testutil::Capture;

// Settings are optional cells that start empty and are filled only by `set` commands. `init`
// empties the axiom list but leaves the cells as they are.
TEST(FolProverMain, SettingsStartAbsentAndPersist) {
  Capture cap;
  Main m;
  engine::ProveSettings s = m.settings(std::nullopt);
  // A fresh Main has every cell empty. The resolution method is not a cell: it comes from the
  // argument of settings().
  EXPECT_FALSE(s.resolution_method || s.lazy_decomposition || s.verbose || s.step_prompt ||
               s.maxcndts || s.splitting || s.check_subcase || s.trace_proof || s.timemax ||
               s.pdsmax_global);

  // Each pair is a line and the exact text it prints. The loop compares each line's answer on its
  // own, so cap.text() must return only what was printed since the previous call.
  const std::pair<const char*, const char*> lines[] = {
      {"set timemax 5", "timemax change\n"},
      {"set verbose 0", "verbose change\n"},
      {"set maxcndts 12", "maxcndts change\n"},
      {"set pdsmax_global 800", "pdsmax_global change\n"},
      {"set splitting false", "splitting change\n"},
      {"set check_subcase false", "check_subcase change\n"},
      {"set trace_proof true", "trace_proof change\n"},
      {"init", "Liste des axiomes videe\n"},  // settings survive init
  };
  for (const auto& [line, answer] : lines) {
    // A line that keeps the loop running gives a false result.
    EXPECT_FALSE(m.execute_line(line)) << line;
    EXPECT_EQ(cap.text(), answer) << line;
  }
  // Passing Phr gives Phr, while a later call with nullopt gives no method, because nothing stores
  // it.
  s = m.settings(engine::ResolutionMethod::Phr);
  EXPECT_EQ(s.resolution_method, engine::ResolutionMethod::Phr);
  EXPECT_EQ(s.timemax, 5);
  EXPECT_EQ(s.verbose, 0);
  EXPECT_EQ(s.maxcndts, 12);
  EXPECT_EQ(s.pdsmax_global, 800);
  EXPECT_EQ(s.splitting, false);
  EXPECT_EQ(s.check_subcase, false);
  EXPECT_EQ(s.trace_proof, true);
  EXPECT_FALSE(s.lazy_decomposition);  // no command sets these two
  EXPECT_FALSE(s.step_prompt);
  EXPECT_FALSE(m.settings(std::nullopt).resolution_method);  // no method cell
}

// A refused line prints one message and keeps the loop running. Each exit word prints the farewell
// and gives status 0.
TEST(FolProverMain, MessagesAndExitWords) {
  Capture cap;
  Main m;
  EXPECT_FALSE(m.execute_line("prove p ]"));
  EXPECT_EQ(cap.text(), "Erreur de commande\n");
  EXPECT_FALSE(m.execute_line("prove p -"));
  EXPECT_EQ(cap.text(), "Erreur de formule\n");
  // 4294967296 is 2^32, which does not fit an int, so the line reports "int_of_string" rather than
  // a command error.
  EXPECT_FALSE(m.execute_line("set timemax 4294967296"));
  EXPECT_EQ(cap.text(), "int_of_string\n");
  // "set timemax 1" is complete, but the unreadable "!" still fails the whole line before any
  // setting is stored.
  EXPECT_FALSE(m.execute_line("set timemax 1 !"));
  EXPECT_EQ(cap.text(), "lexing: empty token\n");
  EXPECT_FALSE(m.execute_line(""));
  EXPECT_EQ(cap.text(), "");
  EXPECT_FALSE(m.settings(std::nullopt).timemax);  // a refused line changes nothing
  for (const char* w : {"exit", "Exit", "quit", "Quit", "sortie", "Sortie"}) {
    EXPECT_EQ(m.execute_line(w), 0) << w;
    EXPECT_EQ(cap.text(), "\n A bientot \n\n") << w;
  }
}

// The first-order reader needs no delimiters: each hypothesis ends at `#`, `%`, `;` or `]`, with
// `#` giving its poids and `%` its indice.
TEST(FolProverMain, RealFormulaReader) {
  // Undelimited formulas with blanks, quantifiers and constants.
  auto c = parse_line("prove [forall x. (p(x) -> q(x)) # 2; p(a()) % 3] q(a())");
  ASSERT_TRUE(std::holds_alternative<Prove<fol::Formula>>(c));
  const auto& p = std::get<Prove<fol::Formula>>(c);
  ASSERT_EQ(p.hyps.size(), 2u);
  // to_string needs a Session; an empty one is enough to compare the printed forms.
  const fol::Session none;
  EXPECT_EQ(fol::to_string(none, p.hyps[1].formula),
            fol::to_string(none, *analyse_proposition("p(a())")));
  EXPECT_EQ(p.hyps[0].poids, 2);
  EXPECT_EQ(p.hyps[1].indice, 3);
  EXPECT_TRUE(analyse_proposition("/\\x. \\/y. r(x, y)"));
  EXPECT_FALSE(analyse_proposition("p(x) q"));
  EXPECT_FALSE(analyse_proposition("p(var1)"));  // a name the prover invents
  // A formula cut off after `->` makes parse_line throw FormulaError instead of returning a
  // command.
  EXPECT_THROW(parse_line("prove p(x) ->"), support::FormulaError);
}

// Parentheses one level past kMaxNesting must be refused with FormulaError. A thousand prefix
// negations must still parse.
TEST(FolProverMain, DeepNestingIsRefusedNotACrash) {
  const int depth = static_cast<int>(support::kMaxNesting) + 1;
  // The lambda runs on a large stack and its int comes back, so deep input cannot overflow the
  // test thread; 0 means both checks held.
  int status = support::run_with_big_stack([&] {
    std::string deep = "prove " + std::string(depth, '(') + "p" + std::string(depth, ')');
    std::string ok = "prove " + std::string(1000, '~') + "p";
    bool refused = false;
    try {
      parse_line(deep);
    } catch (const support::FormulaError&) {
      refused = true;
    }
    return refused && std::holds_alternative<Prove<fol::Formula>>(parse_line(ok)) ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace folprover
