/*
 * Builds prop_prover's command lexer: the shared Lexer with its keyword table plus "set", the
 * word-start test, and the propositional formula reader.
 */
#include "propprover/lexermain.h"

#include <string>

#include "propprover/asynt.h"
#include "propprover/lexuniv.h"

namespace prop {

namespace {

constexpr frontend::cmdlang::Keyword kOwnWords[] = {
    {"set", Tok::SET},
};
constexpr auto kKeywords = frontend::cmdlang::with_own_words(kOwnWords);

// Empty whenever analyse_proposition fails.
std::optional<Formula> read_formula(const std::string& text) { return analyse_proposition(text); }

}  // namespace

Lexermain::Lexermain(std::string_view line)
    : Lexer(std::string(line), kKeywords, is_word_start, read_formula) {}

}  // namespace prop
