/*
 * Reads propositional text through analyse_proposition and checks its printed form, then reads
 * whole command lines through parse_command. A formula that cannot be read comes back as an empty
 * optional. A bad command line throws CommandError, FormulaError or another Failure, and outcome
 * turns each into the message the prover prints. Every case compares one string, so a change in
 * priorities, word lists or error order shows up as a plain text difference.
 */
#include <gtest/gtest.h>

#include "propprover/asynt.h"
#include "propprover/lexermain.h"
#include "propprover/parsermain.h"

namespace {

using namespace prop;

// The printed form of what the text reads as, or "FAIL".
std::string read(std::string_view text) {
  std::optional<Formula> f = analyse_proposition(text);
  // Turning an empty result into "FAIL" keeps failures comparable as text.
  return f ? to_string(*f) : "FAIL";
}

// From loosest to tightest the operators are `<->`, `->`, `or`, `&` and `~`; ou, et, non, vrai and
// faux read like or, &, ~, True and False. Since "(a & b) & c" prints differently from "a & b &
// c", the reader groups `&` to the right.
TEST(Asynt, PrioritiesAndAssociativity) {
  EXPECT_EQ(read("p ou q & r"), "p or q & r");
  EXPECT_EQ(read("p | q et r"), "p or q & r");
  EXPECT_EQ(read("a -> b -> c"), "a -> b -> c");
  EXPECT_EQ(read("(a -> b) -> c"), "(a -> b) -> c");
  EXPECT_EQ(read("a & b & c"), "a & b & c");
  EXPECT_EQ(read("(a & b) & c"), "(a & b) & c");
  EXPECT_EQ(read("a <-> b -> c ou d et non e"), "a <-> b -> c or d & ~e");
  EXPECT_EQ(read("~a & b"), "~a & b");
  EXPECT_EQ(read("~(~a)"), "~(~a)");
  EXPECT_EQ(read("~ (a <-> b)"), "~(a <-> b)");
  EXPECT_EQ(read("vrai -> faux ou True & False"), "True -> False or True & False");
  EXPECT_EQ(read("p or q"), "p or q");  // the printed form reads back
  // `->` and `<->` need no blanks around them.
  EXPECT_EQ(read("p->q"), "p -> q");
  EXPECT_EQ(read("a<->b"), "a <-> b");
}

// The reader takes the longest formula at the start of the text and ignores whatever follows, so
// "a b" and "p q -> r" read as a lone atom.
TEST(Asynt, WordsSymbolsAndTrailingText) {
  EXPECT_EQ(read("a b"), "a");
  EXPECT_EQ(read("a )"), "a");
  EXPECT_EQ(read("p q -> r"), "p");
  EXPECT_EQ(read("&&"), "&&");      // a symbol that is not a keyword is an atom
  EXPECT_EQ(read("p ->~ q"), "p");  // "->~" runs together into one atom name
  EXPECT_EQ(read("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst");  // nothing cut
  EXPECT_EQ(read("v\xe9rit\xe9"), "v\xe9rit\xe9");
  EXPECT_EQ(read("x_1'"), "x_1'");
  // `#` starts a comment that runs to the end of the line.
  EXPECT_EQ(read("p # comment"), "p");
  EXPECT_EQ(read("# comment\n q"), "q");
  // Distinct long atoms stay distinct.
  EXPECT_NE(analyse_proposition("abcdefghijklmnopq"), analyse_proposition("abcdefghijklmnopr"));
}

// None of these reads as a formula. They cover blank text, numbers, an underscore at the start,
// brackets that do not match, operators missing an operand, a bare "non" and separators the
// grammar does not have.
TEST(Asynt, Failures) {
  for (const char* bad : {"", "   ", "42", "-3", "-> p", ")", "p ->", "p & (q", "~ ~a", "non",
                          "( )", "p , q", "_p", "[p]", "p -> 12"}) {
    EXPECT_EQ(read(bad), "FAIL") << bad;
  }
}

// A 50000-term `&` chain must read to depth 50000 without deep recursion. A 100001-atom `->` chain
// is refused with an empty result rather than a crash.
TEST(Asynt, LongChainsReadWithoutDeepRecursion) {
  std::string chain = "p0";
  for (int i = 1; i < 50000; ++i) chain += " & p" + std::to_string(i);
  std::optional<Formula> f = analyse_proposition(chain);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->depth(), 50000);
  std::string too_long = "p";
  for (int i = 0; i < 100000; ++i) too_long += " -> p";
  EXPECT_FALSE(analyse_proposition(too_long).has_value());
}

// Prints a command as its kind and then, for Axiom, Prove and Prove_mode, its hypotheses with
// weight (if any) and index, followed by the goal except for Axiom. Set commands print the
// setting's enum number and value. Each thrown error becomes the message the loop would print.
std::string outcome(std::string_view line) {
  try {
    Command c = parse_command(line);
    std::string s;
    switch (c.kind) {
      case Command::Kind::Init:
        return "Init";
      case Command::Kind::Exit:
        return "Exit";
      case Command::Kind::Nothing:
        return "Nothing";
      case Command::Kind::Axiom:
        s = "Axiom";
        break;
      case Command::Kind::Prove_mode:
        s = std::string("Prove_mode ") +
            (c.mode == frontend::cmdlang::ResolutionMethod::Nhr ? "nhr" : "phr");
        break;
      case Command::Kind::Prove:
        s = "Prove";
        break;
      case Command::Kind::Set_int:
        return "Set_int " + std::to_string(static_cast<int>(c.int_setting)) + " " +
               std::to_string(c.int_value);
      case Command::Kind::Set_bool:
        return "Set_bool " + std::to_string(static_cast<int>(c.bool_setting)) +
               (c.bool_value ? " true" : " false");
    }
    s += " [";
    for (const Hyp& h : c.hyps) {
      s += to_string(h.formula);
      if (h.poids) s += " #" + std::to_string(*h.poids);
      s += " %" + std::to_string(h.indice) + ";";
    }
    s += "]";
    // An axiom's formula is its single hypothesis, so there is no goal to print.
    if (c.kind != Command::Kind::Axiom) s += " " + to_string(c.formula);
    return s;
  } catch (const support::CommandError&) {
    return "Erreur de commande";
  } catch (const support::FormulaError&) {
    return "Erreur de formule";
  } catch (const support::Failure& f) {
    return f.what();
  }
}

TEST(Parsermain, Commands) {
  EXPECT_EQ(outcome(""), "Nothing");
  EXPECT_EQ(outcome("  \t "), "Nothing");
  EXPECT_EQ(outcome("(* just a comment *)"), "Nothing");
  EXPECT_EQ(outcome("init (* a *) (* b *)"), "Init");
  for (const char* w : {"exit", "Exit", "quit", "Quit", "sortie", "Sortie"})
    EXPECT_EQ(outcome(w), "Exit");
  EXPECT_EQ(outcome("prove p & q"), "Prove [] p & q");
  // A hypothesis without `%` gets index 1, and one without `#` has no weight.
  EXPECT_EQ(outcome("prove [h1; h2 # 3 % 2] c"), "Prove [h1 %1;h2 #3 %2;] c");
  EXPECT_EQ(outcome("prove [h % 4; g # 0] c -> h"), "Prove [h %4;g #0 %1;] c -> h");
  EXPECT_EQ(outcome("prove nhr p"), "Prove_mode nhr [] p");
  EXPECT_EQ(outcome("prove phr [a] b"), "Prove_mode phr [a %1;] b");
  EXPECT_EQ(outcome("axiom p -> q # 5 % 2"), "Axiom [p -> q #5 %2;]");
  // The int settings verbose, maxcndts and pdsmax_global are numbered 0, 1 and 2, and the bool
  // settings splitting, check_subcase and trace_proof likewise.
  EXPECT_EQ(outcome("set verbose 2"), "Set_int 0 2");
  EXPECT_EQ(outcome("set maxcndts 100"), "Set_int 1 100");
  EXPECT_EQ(outcome("set pdsmax_global 2147483647"), "Set_int 2 2147483647");
  EXPECT_EQ(outcome("set splitting false"), "Set_bool 0 false");
  EXPECT_EQ(outcome("set check_subcase true"), "Set_bool 1 true");
  EXPECT_EQ(outcome("set trace_proof false"), "Set_bool 2 false");
  EXPECT_EQ(outcome("prove p q"), "Prove [] p");  // the extra word is ignored
  EXPECT_EQ(outcome("prove (p) -> p"), "Prove [] p -> p");
}

// The first fault from the left decides the message: an unreadable character gives the lexing
// error, an oversized number gives "int_of_string", and a bad shape gives a command or formula
// error.
TEST(Parsermain, ErrorsFirstFromTheLeft) {
  EXPECT_EQ(outcome("help"), "Erreur de commande");
  EXPECT_EQ(outcome("set timemax 5"), "Erreur de commande");
  EXPECT_EQ(outcome("Axiom p"), "Erreur de commande");
  // The word "true" is taken here as a command word rather than formula text, so the line is a
  // command error.
  EXPECT_EQ(outcome("prove true -> p"), "Erreur de commande");
  EXPECT_EQ(outcome("set verbose 2.5"), "Erreur de commande");
  EXPECT_EQ(outcome("set pdsmax_global 3."), "Erreur de commande");
  EXPECT_EQ(outcome("prove []p"), "Erreur de commande");
  EXPECT_EQ(outcome("init init"), "Erreur de commande");
  EXPECT_EQ(outcome("prove p @"), "lexing: empty token");
  EXPECT_EQ(outcome("@ prove p"), "lexing: empty token");
  // A carriage return is not a blank to the lexer.
  EXPECT_EQ(outcome("prove p\r"), "lexing: empty token");
  EXPECT_EQ(outcome("init (* open"), "lexing: empty token");
  EXPECT_EQ(outcome("set verbose 2147483648"), "int_of_string");
  EXPECT_EQ(outcome("prove [p # 99999999999999999999] p"), "int_of_string");
  EXPECT_EQ(outcome("prove p ->"), "Erreur de formule");
  EXPECT_EQ(outcome("prove (p"), "Erreur de formule");
  EXPECT_EQ(outcome("prove -> p"), "lexing: empty token");
  EXPECT_EQ(outcome("axiom ~~p"), "Axiom [~~ %1;]");
  // A number after a complete formula is dropped, just like an extra word.
  EXPECT_EQ(outcome("prove p & q 12"), "Prove [] p & q");
}

}  // namespace
