// Propositional formulas: the interning bank, the structural order, the
// printer, and the members of PropLogic that are more than one line.
//
// Every formula is a counted handle on an interned node, so two formulas
// are structurally equal exactly when they point at the same node: `==`,
// the engine's `equal_formula` and `unif` are pointer tests. Nothing about
// a node depends on its address or on when it was made (hashes and the
// order read kinds and bytes only), so a node freed and made again later
// prints, hashes and orders as before, and no output can change with the
// allocator.
#include "propprover/prop.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "support/inctable.h"
#include "support/printer.h"

namespace prop {

namespace {

// Hash combination (the boost recipe) and FNV-1a on names: only kinds and
// bytes go in, never an address, so a hash is the same on every run.
std::size_t mix(std::size_t h, std::size_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

std::size_t hash_bytes(const std::string& s) {
  std::size_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// The size of a node over children of sizes a and b: saturates rather than
// wraps, so a huge input orders last instead of first.
int add_sizes(int a, int b) {
  long long s = static_cast<long long>(a) + b + 1;
  return s > INT_MAX ? INT_MAX : static_cast<int>(s);
}

// The formula bank. A node stays while a formula holds it, directly or as
// an operand of a held node: the axioms, the engine's tables and clauses,
// the command being run. What a finished problem leaves behind goes at a
// later sweep, so a long session holds no more than twice its live state.
//
// Handles only count; the bank finds the nodes whose count is 0 by a sweep
// over all its nodes, run when their number has doubled since the last one
// (so a sweep costs a constant per node made). A dead node found again
// before a sweep is simply held again.
//
// Shared by the whole process, with no lock and counts that are not
// atomic: it interns immutable values, so it holds no state of any proof,
// and the program runs on one thread.
struct Bank {
  static constexpr std::size_t kFirstSweep = 4096;  // nodes
  support::IncrementalTable<Node> table;            // live nodes by structural hash
  std::vector<const Node*> nodes;                   // every node, in the order they were made
  std::size_t next_sweep = kFirstSweep;

  // Frees the dead nodes and then the operands they alone held. The dead
  // are found first, by one loop over a list threaded through their counts
  // (1 ends it; no recursion, however deep a formula, and no allocation),
  // then freed in the order they were made, which is mostly the order of
  // their memory.
  void sweep() noexcept {
    constexpr std::uintptr_t kEnd = 1;
    constexpr std::uintptr_t kDead = ~std::uintptr_t{0};  // no count gets there
    std::uintptr_t todo = kEnd;
    auto push = [&todo](const Node* n) {
      n->rc = todo;
      todo = reinterpret_cast<std::uintptr_t>(n);
    };
    for (const Node* n : nodes)
      if (n->rc == 0) push(n);
    while (todo != kEnd) {
      const Node* m = reinterpret_cast<const Node*>(todo);
      todo = m->rc;
      m->rc = kDead;
      for (const Node* c : {m->l, m->r})
        if (c != nullptr && --c->rc == 0) push(c);
    }
    std::size_t kept = 0;
    for (const Node* n : nodes) {
      if (n->rc != kDead) {
        nodes[kept++] = n;
        continue;
      }
      table.erase(n->hash, n);
      delete n;
    }
    nodes.resize(kept);
    next_sweep = std::max(kFirstSweep, 2 * nodes.size());
  }
};

Bank& bank() {
  static Bank* b = new Bank;  // never destroyed: formulas may outlive static destructors
  return *b;
}

}  // namespace

std::size_t bank_size() { return bank().nodes.size(); }
void sweep_bank() { bank().sweep(); }

// The one node for (kind, l, r, name): found, or made and recorded.
// Side effects: may add a node to the bank.
Formula make(Kind kind, const Formula* l, const Formula* r, const std::string* name) {
  std::size_t h = mix(0x51ed270b27ULL, static_cast<std::size_t>(kind));
  if (kind == Kind::Atom) h = mix(h, hash_bytes(*name));
  if (l != nullptr) h = mix(h, l->hash());
  if (r != nullptr) h = mix(h, r->hash());
  Bank& b = bank();
  const Node* ln = l ? l->n_ : nullptr;
  const Node* rn = r ? r->n_ : nullptr;
  // Children are interned, so they compare by address.
  if (const Node* found = b.table.find(h, [&](const Node* n) {
        if (n->kind != kind) return false;
        if (kind == Kind::Atom) return n->name == *name;
        return n->l == ln && n->r == rn;
      }))
    return Formula(found);
  // A new node: its size and depth are read off its children once, so the
  // engine's weights never walk a formula.
  int size = 1;
  int depth = 1;
  if (l != nullptr && r != nullptr) {
    size = add_sizes(l->size(), r->size());
    depth = 1 + std::max(l->depth(), r->depth());
  } else if (l != nullptr) {
    size = add_sizes(l->size(), 0);
    depth = 1 + l->depth();
  }
  auto* n = new Node{0, kind, size, depth, ln, rn, h, kind == Kind::Atom ? *name : std::string()};
  try {
    b.nodes.push_back(n);
    b.table.insert(h, n);
  } catch (...) {
    if (!b.nodes.empty() && b.nodes.back() == n) b.nodes.pop_back();
    delete n;
    throw;
  }
  // Counted only once recorded, so a failed insertion leaves no count behind.
  if (ln != nullptr) ++ln->rc;
  if (rn != nullptr) ++rn->rc;
  Formula f(n);
  if (b.nodes.size() >= b.next_sweep) b.sweep();
  return f;
}

namespace {
// The constants are made once and held for the process.
const Formula& true_held() {
  static const Formula t = make(Kind::True, nullptr, nullptr, nullptr);
  return t;
}
}  // namespace

// A default formula is True, so that a default-built value is always a valid
// node and no member needs a null check.
Formula::Formula() : Formula(node(true_held())) {}

Formula true_() { return true_held(); }

Formula false_() {
  static const Formula f = make(Kind::False, nullptr, nullptr, nullptr);
  return f;
}
Formula atom(const std::string& name) { return make(Kind::Atom, nullptr, nullptr, &name); }
Formula neg(const Formula& f) { return make(Kind::Not, &f, nullptr, nullptr); }
Formula and_(const Formula& a, const Formula& b) { return make(Kind::And, &a, &b, nullptr); }
Formula or_(const Formula& a, const Formula& b) { return make(Kind::Or, &a, &b, nullptr); }
Formula imp(const Formula& a, const Formula& b) { return make(Kind::Imp, &a, &b, nullptr); }
Formula iff(const Formula& a, const Formula& b) { return make(Kind::Iff, &a, &b, nullptr); }

namespace {
// Printing priority: the higher, the tighter a connective binds; atoms and
// constants (6) never need brackets.
int prio_of(Kind k) {
  switch (k) {
    case Kind::Iff:
      return 1;
    case Kind::Imp:
      return 2;
    case Kind::Or:
      return 3;
    case Kind::And:
      return 4;
    case Kind::Not:
      return 5;
    default:
      return 6;
  }
}
}  // namespace

int prio(const Formula& f) { return prio_of(f.kind()); }

bool is_false(const Formula& f) { return f.kind() == Kind::False; }

namespace {
// Kinds in declared order first, then atom names, then operands from the
// left. Address-free, so sorted containers come out the same on every run.
// On nodes: the walk needs no handle, its operands being held by a and b.
int compare_nodes(const Node* a, const Node* b) {
  if (a == b) return 0;  // interned: the same node, nothing to walk
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  switch (a->kind) {
    case Kind::True:
    case Kind::False:
      return 0;
    case Kind::Atom: {
      int c = a->name.compare(b->name);  // byte by byte, then length
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Kind::Not:
      return compare_nodes(a->l, b->l);
    default: {
      int c = compare_nodes(a->l, b->l);
      return c != 0 ? c : compare_nodes(a->r, b->r);
    }
  }
}
}  // namespace

int compare_structural(const Formula& a, const Formula& b) {
  return compare_nodes(node(a), node(b));
}

namespace {

const char* op_text(Kind k) {
  switch (k) {
    case Kind::Iff:
      return " <-> ";
    case Kind::Imp:
      return " -> ";
    case Kind::Or:
      return " or ";
    default:
      return " & ";
  }
}

// Binary connectives print right-associative: the left operand needs
// brackets at equal priority, the right one does not. Out takes string
// pieces, so the same walk serves the printer and to_string; the text reads
// back as the same formula (the prop_formula fuzz target checks it).
template <class Out>
void print_to(const Node* f, Out& out) {
  switch (f->kind) {
    case Kind::True:
      out("True");
      return;
    case Kind::False:
      out("False");
      return;
    case Kind::Atom:
      out(f->name);
      return;
    case Kind::Not:
      out("~");
      if (prio_of(f->l->kind) > 5) {
        print_to(f->l, out);
      } else {
        out("(");
        print_to(f->l, out);
        out(")");
      }
      return;
    default: {
      int p = prio_of(f->kind);
      if (prio_of(f->l->kind) > p) {
        print_to(f->l, out);
      } else {
        out("(");
        print_to(f->l, out);
        out(")");
      }
      out(op_text(f->kind));
      if (prio_of(f->r->kind) >= p) {
        print_to(f->r, out);
      } else {
        out("(");
        print_to(f->r, out);
        out(")");
      }
    }
  }
}

}  // namespace

std::string to_string(const Formula& f) {
  std::string s;
  auto out = [&s](std::string_view t) { s += t; };
  print_to(node(f), out);
  return s;
}

// Without variables, two formulas unify exactly when they are equal, and
// the unifier is empty. The constraint case is passed through unchanged.
std::optional<PropLogic::Unif> PropLogic::unif(const engine::ConstraintArg<Constraints>& c,
                                               const Formula& f1, const Formula& f2) const {
  if (!(f1 == f2)) return std::nullopt;
  return Unif{0, Substitution{}, c, Constraints{}, f1, {}};
}

// The sign of a literal: an odd number of leading negations makes it
// negative, and False counts as the negation of True, so ~False is positive.
bool PropLogic::negative_formula(const Formula& f) const {
  // nfaux(f, false), as a loop over the leading negations.
  bool b = false;
  const Node* g = node(f);
  while (g->kind == Kind::Not) {
    b = !b;
    g = g->l;
  }
  if (g->kind == Kind::False) return !b;
  return b;
}

// The constants negate to each other rather than gaining a ~, so that a
// clause never holds ~True or ~False.
Formula PropLogic::negate_formula(const Formula& f) const {
  if (f.kind() == Kind::True) return false_();
  if (f.kind() == Kind::False) return true_();
  return neg(f);
}

// The formula under all its negations (the sign is negative_formula's
// business); False is read as ~True, so it becomes True.
Formula PropLogic::elim_all_neg(const Formula& f) const {
  const Node* g = node(f);
  while (g->kind == Kind::Not) g = g->l;
  if (g->kind == Kind::False) return true_();
  return Formula(g);
}

// The decomposition of f occurring with the given sign (true: asserted).
// Each rule is one new clause in which its formulas replace the literal, so
// a rule with two formulas splits a disjunction (+or, +imp, -and, -iff) and
// two rules give two clauses (+and, -or, -imp, +iff). Atoms and negations
// are not decomposed: a negation is a sign, read by negative_formula.
std::vector<PropLogic::Rule> PropLogic::get_rules(const Constraints&, const Formula& f,
                                                  bool sign) const {
  auto rule = [](const char* name, std::vector<Formula> lits) {
    return Rule{name, 1, Substitution{}, Constraints{}, std::move(lits)};
  };
  switch (f.kind()) {
    case Kind::Iff: {
      Formula a = f.left();
      Formula b = f.right();
      if (sign) return {rule("+iffl", {imp(a, b)}), rule("+iffr", {imp(b, a)})};
      return {rule("-iff", {neg(imp(a, b)), neg(imp(b, a))})};
    }
    case Kind::Imp:
      if (sign) return {rule("+imp", {neg(f.left()), f.right()})};
      return {rule("-impl", {f.left()}), rule("-impr", {neg(f.right())})};
    case Kind::Or:
      if (sign) return {rule("+or", {f.left(), f.right()})};
      return {rule("-orl", {neg(f.left())}), rule("-orr", {neg(f.right())})};
    case Kind::And:
      if (sign) return {rule("+andl", {f.left()}), rule("+andr", {f.right()})};
      return {rule("-and", {neg(f.left()), neg(f.right())})};
    default:
      return {};
  }
}

// On the process-wide printer, without a box or a break: the caller frames it.
void PropLogic::print_formula(const Formula& f) const {
  support::Printer& p = support::pp();
  auto out = [&p](std::string_view t) { p.print_string(t); };
  print_to(node(f), out);
}

// The connective of f with placeholder operands: the engine files the
// literals it decomposes under (head, sign). Atoms and constants are their
// own head.
Formula PropLogic::head_symbol(const Formula& f) const {
  // Built once: the engine asks for a head at every literal it files.
  static const Formula h = atom("head_symb");
  static const Formula heads[] = {iff(h, h), imp(h, h), or_(h, h), and_(h, h), neg(h)};
  switch (f.kind()) {
    case Kind::Iff:
      return heads[0];
    case Kind::Imp:
      return heads[1];
    case Kind::Or:
      return heads[2];
    case Kind::And:
      return heads[3];
    case Kind::Not:
      return heads[4];
    default:
      return f;
  }
}

}  // namespace prop
