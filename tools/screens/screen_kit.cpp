/*
 * Reads layout JSON, evaluates the expressions in it, builds engine objects from the result and
 * writes them as text. Data passes through in that order: ReadJsonFile gives raw JSON, Expand
 * resolves braces, conditions, repeats and parts against a Scope and a Library, BuildDocument
 * turns the shorthands into components, and Format lays the document out in lines. Expansion must
 * be complete before building, because the building code takes values as they stand and evaluates
 * nothing. Faults in a layout are thrown as LayoutError with the place where they arose.
 */
#include "tools/screens/screen_kit.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace glint::screens {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LayoutError(where + ": " + what);
}

}  // namespace

// ---- Reading ----------------------------------------------------------------------------------

J ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LayoutError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // One set of keys for each object still open, innermost last, so the same key may appear in an
    // object and in one nested in it. The JSON library itself lets a repeated key through, and one
    // of the two values would be lost unnoticed.
    std::vector<std::set<std::string>> keys;  // of the objects being read
    auto noRepeats = [&](int, J::parse_event_t event, J& parsed) {
        using E = J::parse_event_t;
        if (event == E::object_start) keys.emplace_back();
        if (event == E::object_end) keys.pop_back();
        if (event == E::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw LayoutError(path.string() + ": the key \"" + parsed.get<std::string>() +
                              "\" appears twice in one object");
        return true;
    };
    try {
        return J::parse(text.str(), noRepeats);
    } catch (const J::exception& e) {
        throw LayoutError(path.string() + ": malformed JSON: " + e.what());
    }
}

const J* Scope::Find(const std::string& name) const {
    // The innermost scope wins, so an argument or a round's variable hides an outer name. The
    // pointer refers into the scope that holds the value.
    for (const Scope* s = this; s; s = s->parent_) {
        const auto it = s->vars_.find(name);
        if (it != s->vars_.end()) return &it->second;
    }
    return nullptr;
}

// ---- Numbers ----------------------------------------------------------------------------------

std::string FormatNumber(double v) {
    // Four decimals are kept, which removes the noise of binary fractions: 0.1 + 0.2 is written
    // 0.3. A whole result loses its point, so 2.0 becomes "2".
    v = std::round(v * 10000.0) / 10000.0;
    if (v == 0.0) return "0";  // no "-0"
    // The bound keeps the cast within the range of long long; larger values take the general path
    // below.
    if (std::abs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same number,
    // and 64 characters hold any such result.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {

// ---- Expressions ------------------------------------------------------------------------------

bool Truthy(const J& v) {
    // False are: false, null, zero, the empty text, and an empty list or object. The text '0'
    // counts as true.
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_null()) return false;
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.empty();
}

// How a value appears inside a longer text: a string without quotes, a fraction by FormatNumber,
// null and structured values as JSON.
std::string Text(const J& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return FormatNumber(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

// A recursive-descent reader that evaluates as it reads.
class Parser {
public:
    // The parser keeps references only, so the text, scope and library must outlive it. Each
    // method reads one level of precedence and calls the next tighter one, from Conditional down
    // to Primary.
    Parser(const std::string& text, const Scope& scope, const Library& lib)
        : s_(text), scope_(scope), lib_(lib) {}

    // Text left over after a complete expression is an error: "1 2" stops at the 2.
    J Whole() {
        J v = Conditional();
        Space();
        if (i_ != s_.size()) Error("unexpected '" + s_.substr(i_) + "'");
        return v;
    }

private:
    // For faults of reading, which are thrown in a skipped branch too, since the parser could not
    // find the branch's end without them.
    [[noreturn]] void Error(const std::string& what) const {
        throw LayoutError("in {" + s_ + "}: " + what);
    }
    // A fault of evaluation (not of reading): none in a skipped branch.
    J Fault(const std::string& what) const {
        // The null stands in for the result, and reading goes on with it; whatever is then
        // computed from it faults again and is silenced in the same way.
        if (skip_ > 0) return nullptr;
        Error(what);
    }
    void Space() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Moves past the token only if it comes next, but passes the spaces before it either way.
    bool Eat(const char* token) {
        Space();
        const size_t n = std::char_traits<char>::length(token);
        if (s_.compare(i_, n, token) != 0) return false;
        // "<" is not the start of "<=", "!" not of "!=", "=" only as "=="
        if (n == 1 && i_ + 1 < s_.size() && s_[i_ + 1] == '=' &&
            std::string("<>!=").find(*token) != std::string::npos)
            return false;
        i_ += n;
        return true;
    }
    void Expect(const char* token) {
        if (!Eat(token)) Error(std::string("expected '") + token + "'");
    }

    // The branch not taken (of ?:, && and ||) is read but not evaluated: what it names need
    // not exist.
    J Skipped(J (Parser::*read)()) {
        // A counter and not a flag, because skipped branches nest: leaving an inner one must not
        // switch evaluation on in the outer one.
        ++skip_;
        (this->*read)();
        --skip_;
        return nullptr;
    }
    // Both branches have to be read to get past them, though only one is evaluated. The last
    // branch is a Conditional again, so a ? b : c ? d : e groups as a ? b : (c ? d : e).
    J Conditional() {
        J c = Or();
        if (!Eat("?")) return c;
        const bool yes = Truthy(c);
        J a = yes ? Conditional() : Skipped(&Parser::Conditional);
        Expect(":");
        J b = yes ? Skipped(&Parser::Conditional) : Conditional();
        return yes ? a : b;
    }
    // With an operator the result is true or false, not the operand itself; without one the value
    // passes through with its type. And does the same.
    J Or() {
        J v = And();
        while (Eat("||")) v = Truthy(v) ? (Skipped(&Parser::And), J(true)) : J(Truthy(And()));
        return v;
    }
    // Binds tighter than ||, so a || b && c reads as a || (b && c).
    J And() {
        J v = Compare();
        while (Eat("&&"))
            v = Truthy(v) ? J(Truthy(Compare())) : (Skipped(&Parser::Compare), J(false));
        return v;
    }
    J Compare() {
        J a = Sum();
        // One comparison at most is read at this level, so 1 < 2 < 3 leaves "< 3" behind, which
        // Whole reports.
        for (const char* op : {"==", "!=", "<=", ">=", "<", ">"}) {
            if (!Eat(op)) continue;
            J b = Sum();
            const std::string o = op;
            // Equality takes values of any types: 1 == 1.0 holds, and 1 == '1' is merely false.
            // Ordering needs two numbers or two texts.
            if (o == "==") return a == b;
            if (o == "!=") return a != b;
            if (!(a.is_number() && b.is_number()) && !(a.is_string() && b.is_string()))
                return Fault("'" + o + "' compares numbers or texts");
            if (o == "<=") return a <= b;
            if (o == ">=") return a >= b;
            if (o == "<") return a < b;
            return a > b;
        }
        return a;
    }
    J Arithmetic(const J& a, const J& b, char op) {
        // One text is enough to make + a joining: 'row' + 2 gives "row2".
        if (op == '+' && (a.is_string() || b.is_string())) return Text(a) + Text(b);
        if (!a.is_number() || !b.is_number())
            return Fault(std::string("'") + op + "' needs numbers, not " + a.dump() + " and " +
                         b.dump());
        // So 6 / 3 is the whole number 2, which can still index a list, while 7 / 2 goes on to the
        // fractions below and gives 3.5. A whole division by zero goes there too and meets their
        // zero check.
        const bool whole = a.is_number_integer() && b.is_number_integer();
        // Whole numbers stay whole, a division too where it comes out even.
        if (whole && (op != '/' ||
                      (b.get<long long>() != 0 && a.get<long long>() % b.get<long long>() == 0))) {
            const long long x = a.get<long long>(), y = b.get<long long>();
            if (op == '/') return x / y;
            if (op == '+') return x + y;
            if (op == '-') return x - y;
            if (op == '*') return x * y;
            if (y == 0) return Fault("% by zero");
            return x % y;
        }
        const double x = a.get<double>(), y = b.get<double>();
        if (op == '+') return x + y;
        if (op == '-') return x - y;
        if (op == '*') return x * y;
        if (y == 0) return Fault("division by zero");
        if (op == '/') return x / y;
        return std::fmod(x, y);
    }
    // Looping instead of recursing groups from the left: 10 - 3 - 2 is 5. Product works alike.
    J Sum() {
        J v = Product();
        for (;;) {
            if (Eat("+")) {
                v = Arithmetic(v, Product(), '+');
            } else if (Eat("-")) {
                v = Arithmetic(v, Product(), '-');
            } else {
                return v;
            }
        }
    }
    J Product() {
        J v = Unary();
        for (;;) {
            if (Eat("*")) {
                v = Arithmetic(v, Unary(), '*');
            } else if (Eat("/")) {
                v = Arithmetic(v, Unary(), '/');
            } else if (Eat("%")) {
                v = Arithmetic(v, Unary(), '%');
            } else {
                return v;
            }
        }
    }
    J Unary() {
        // Negation is a subtraction from a whole zero, so -2 stays whole and a minus before a text
        // faults like any other subtraction.
        if (Eat("-")) return Arithmetic(J(0), Unary(), '-');
        if (Eat("!")) return !Truthy(Unary());
        return Postfix();
    }
    J Postfix() {
        J v = Primary();
        for (;;) {
            if (Eat(".")) {
                const std::string name = Name();
                if (!v.is_object() || !v.contains(name)) {
                    v = Fault("no field '" + name + "'");
                    // Reading goes on after a silenced fault, so that the rest of a chain such as
                    // a.b[0].c in a skipped branch is still consumed.
                    continue;
                }
                // The field lives inside v, so it is copied out before v is replaced.
                J next = v[name];
                v = std::move(next);
            } else if (Eat("[")) {
                J index = Conditional();
                Expect("]");
                // Only whole numbers index a list, from 0 up to its size less one; negative ones
                // do not count from the end. An object is indexed by a text, which reaches keys
                // that Name cannot read, such as those with a space.
                if (v.is_array() && index.is_number_integer()) {
                    const long long k = index.get<long long>();
                    if (k < 0 || k >= static_cast<long long>(v.size())) {
                        v = Fault("index " + std::to_string(k) + " is outside the list");
                        continue;
                    }
                    J next = v[static_cast<size_t>(k)];
                    v = std::move(next);
                } else if (v.is_object() && index.is_string() &&
                           v.contains(index.get<std::string>())) {
                    J next = v[index.get<std::string>()];
                    v = std::move(next);
                } else {
                    v = Fault("cannot index " + v.dump() + " with " + index.dump());
                }
            } else {
                return v;
            }
        }
    }
    // Letters, digits and underscores. A digit may come first after a dot, but at the start of a
    // value Primary takes it for a number.
    std::string Name() {
        Space();
        const size_t start = i_;
        while (i_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
            ++i_;
        if (start == i_) Error("expected a name");
        return s_.substr(start, i_ - start);
    }
    // The opening bracket is already eaten. All arguments are read before the function's name is
    // looked at.
    J Call(const std::string& fn) {
        std::vector<J> args;
        if (!Eat(")")) {
            do args.push_back(Conditional());
            while (Eat(","));
            Expect(")");
        }
        // This stands before the name and argument checks, so a skipped call reads no shared file
        // and may even name an unknown function.
        if (skip_ > 0) return nullptr;
        auto one = [&]() -> const J& {
            if (args.size() != 1) Error(fn + "() takes one argument");
            return args[0];
        };
        if (fn == "len") return one().size();
        if (fn == "str") return Text(one());
        // Counts line breaks and adds one, so 'a' gives 1 and an empty text does too.
        if (fn == "lines") {
            const std::string t = Text(one());
            return 1 + static_cast<long long>(std::count(t.begin(), t.end(), '\n'));
        }
        // The file's JSON comes back as a value, and Postfix can pick a field straight from the
        // call, as in shared('x').y.
        if (fn == "shared") {
            if (!one().is_string() || !lib_.shared) Error("shared() takes a file's name");
            return lib_.shared(one().get<std::string>());
        }
        Error("no function '" + fn + "'");
    }
    J Primary() {
        Space();
        if (i_ >= s_.size()) Error("the expression ends too soon");
        const char c = s_[i_];
        // A point makes the number a fraction: 2 is whole, 2.0 is not, which matters for indexing
        // and ranges. A sign is not read here but by Unary.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const size_t start = i_;
            bool fraction = false;
            while (i_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) {
                fraction = fraction || s_[i_] == '.';
                ++i_;
            }
            const std::string digits = s_.substr(start, i_ - start);
            if (fraction) return std::stod(digits);
            return std::stoll(digits);
        }
        // There are no escapes: the text runs to the next single quote and so cannot hold one
        // itself.
        if (c == '\'') {
            const size_t end = s_.find('\'', i_ + 1);
            if (end == std::string::npos) Error("a text that does not end");
            J v = s_.substr(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return v;
        }
        if (Eat("(")) {
            J v = Conditional();
            Expect(")");
            return v;
        }
        if (Eat("[")) {
            J list = J::array();
            if (!Eat("]")) {
                do list.push_back(Conditional());
                while (Eat(","));
                Expect("]");
            }
            return list;
        }
        const std::string name = Name();
        // These three are tested before the scope, so a variable of the same name could not be
        // reached.
        if (name == "true") return true;
        if (name == "false") return false;
        if (name == "null") return nullptr;
        if (Eat("(")) return Call(name);
        const J* v = scope_.Find(name);
        // A Fault and not an Error, so that a branch not taken may name something undefined.
        if (!v) return Fault("unknown name '" + name + "'");
        return *v;
    }

    const std::string& s_;
    size_t i_ = 0;
    // How many skipped branches enclose the current position; nothing faults or calls a function
    // while it is above zero.
    int skip_ = 0;
    const Scope& scope_;
    const Library& lib_;
};

// The end of the expression that starts after the '{' at `open`: its closing brace, skipping
// brackets and quoted texts inside it.
size_t ExpressionEnd(const std::string& s, size_t open, const std::string& where) {
    // Counts brackets opened inside the expression, so only a closing brace at depth 0 ends it. In
    // "{a[1]}b" with `open` at 0, the result is 5.
    int depth = 0;
    for (size_t i = open + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'') {
            // Jumps to the closing quote, so a brace in a quoted text does not count.
            i = s.find('\'', i + 1);
            if (i == std::string::npos) break;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == '}') {
            if (depth == 0) return i;
            --depth;
        }
    }
    Fail(where, "\"" + s + "\" opens a brace it does not close");
}

J Interpolate(const std::string& s, const Scope& scope, const Library& lib,
              const std::string& where) {
    // Texts without braces are the common case and come back unchanged.
    if (s.find_first_of("{}") == std::string::npos) return s;
    try {
        // One expression alone keeps its type.
        if (s.size() > 2 && s.front() == '{' && s[1] != '{' &&
            ExpressionEnd(s, 0, where) == s.size() - 1)
            return Evaluate(s.substr(1, s.size() - 2), scope, lib);
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // A doubled brace stands for a single one: "{{x}}" gives "{x}". The index moves once
            // here and once in the loop, past both characters.
            if (s.compare(i, 2, "{{") == 0 || s.compare(i, 2, "}}") == 0) {
                out += s[i++];
            } else if (s[i] == '{') {
                const size_t end = ExpressionEnd(s, i, where);
                out += Text(Evaluate(s.substr(i + 1, end - i - 1), scope, lib));
                i = end;
            } else if (s[i] == '}') {
                Fail(where, "\"" + s + "\" closes a brace it did not open (write }} for one)");
            } else {
                out += s[i];
            }
        }
        return out;
    } catch (const LayoutError& e) {
        // Faults from the parser know only their expression and get the place added here. Those
        // that already begin with it are passed on, so that it is not named twice.
        const std::string m = e.what();
        if (m.rfind(where, 0) == 0) throw;
        Fail(where, m);
    }
}

// A marker for a value taken away by a false "if".
bool Dropped(const J& v) { return v.is_object() && v.size() == 1 && v.contains("\x01dropped"); }
// The key starts with a control character, which sets it apart from the keys a layout would spell
// out. Lists and objects leave such a value out, and Expand turns a dropped whole into null.
J DroppedValue() { return J{{"\x01dropped", true}}; }

// Declared ahead because Rounds and ExpandObject call it while it calls them.
J ExpandIn(const J& value, const Scope& scope, const Library& lib, const std::string& where);

// The bindings of a "repeat": one scope per round.
std::vector<std::unique_ptr<Scope>> Rounds(const J& entry, const Scope& scope, const Library& lib,
                                           const std::string& where) {
    const J& repeat = entry["repeat"];
    if (!repeat.is_object() || repeat.size() != 1 || !entry.contains("each"))
        Fail(where, "a repeat is {\"repeat\": {NAME: RANGE or LIST}, \"each\": ...}");
    const std::string name = repeat.begin().key();
    J over = ExpandIn(repeat.begin().value(), scope, lib, where + "/repeat");
    std::vector<J> values;
    // Two whole numbers written as a list in the layout are a range without its end: [0, 3] runs
    // over 0, 1, 2, and [3, 3] over nothing. The last test looks at the unexpanded value, so a
    // list that came from an expression, say "{sizes}" giving [4, 9], is run over as the two items
    // 4 and 9.
    if (over.is_array() && over.size() == 2 && over[0].is_number_integer() &&
        over[1].is_number_integer() && repeat.begin().value().is_array()) {
        for (long long k = over[0].get<long long>(); k < over[1].get<long long>(); ++k)
            values.emplace_back(k);
    } else if (over.is_array()) {
        for (const J& v : over) values.push_back(v);
    } else {
        Fail(where, "a repeat runs over [FROM, TO] or a list, not " + over.dump());
    }
    std::string index;
    // The optional name under which a round sees its own number, counted from 0 whatever the
    // values are.
    if (entry.contains("index")) index = entry["index"].get<std::string>();
    std::vector<std::unique_ptr<Scope>> rounds;
    for (size_t k = 0; k < values.size(); ++k) {
        // Each round's scope points to the caller's as its parent, so the rounds must not outlive
        // that one.
        auto s = std::make_unique<Scope>(&scope);
        s->Set(name, values[k]);
        if (!index.empty()) s->Set(index, static_cast<long long>(k));
        rounds.push_back(std::move(s));
    }
    return rounds;
}

// Works in layers: the condition first, then the body of a used part, then the object's own keys
// over it. A key set twice keeps the later value whole; nested objects are replaced, not blended.
J ExpandObject(const J& value, const Scope& scope, const Library& lib, const std::string& where) {
    // Tested before anything else is expanded, so an object that is left out may hold expressions
    // that would fail.
    if (value.contains("if")) {
        const J cond = ExpandIn(value["if"], scope, lib, where + "/if");
        if (!Truthy(cond)) return DroppedValue();
    }
    // ExpandIn handles a repeat where it meets one as a list entry, so one that arrives here
    // stands somewhere else.
    if (value.contains("repeat")) Fail(where, "a repeat stands only in a list");
    J out = J::object();
    if (value.contains("use")) {
        const std::string part =
            ExpandIn(value["use"], scope, lib, where + "/use").get<std::string>();
        const auto it = lib.parts.find(part);
        if (it == lib.parts.end()) Fail(where, "no part named \"" + part + "\"");
        // The part's arguments: a list of names, or names with their defaults (null: none).
        Scope args(&scope);
        std::map<std::string, J> declared;
        if (it->second.contains("args")) {
            const J& a = it->second["args"];
            if (a.is_array()) {
                for (const J& n : a) declared[n.get<std::string>()] = nullptr;
            } else {
                for (const auto& [n, d] : a.items()) declared[n] = d;
            }
        }
        // The arguments given are expanded in the caller's scope, not in `args`, so they do not
        // see one another.
        const J given = value.contains("args") ? value["args"] : J::object();
        for (const auto& [k, v] : given.items()) {
            if (!declared.count(k))
                Fail(where, "the part \"" + part + "\" takes no argument \"" + k + "\"");
            args.Set(k, ExpandIn(v, scope, lib, where + "/args/" + k));
        }
        // Defaults come after all the given arguments and are expanded in `args`, so they can read
        // them: with w given as 3, a default "{w * 2}" for h gives 6. Among themselves defaults
        // are set in the order of their names, so one sees only those sorted before it.
        for (const auto& [a, fallback] : declared) {
            if (given.contains(a)) continue;
            if (fallback.is_null())
                Fail(where, "the part \"" + part + "\" needs its argument \"" + a + "\"");
            args.Set(a, ExpandIn(fallback, args, lib, "part " + part + "/args/" + a));
        }
        // The scope of the arguments has the caller's as its parent, so a part's body also sees
        // the names visible where it is used.
        J body = ExpandIn(it->second["body"], args, lib, "part " + part);
        if (Dropped(body)) return body;
        // With nothing to lay over it, a part may make any value, such as a list or a number.
        // Further keys need an object to go onto.
        if (value.size() ==
            1 + (value.contains("args") ? 1u : 0u) + (value.contains("if") ? 1u : 0u))
            return body;
        if (!body.is_object()) Fail(where, "keys laid over a part that is not an object");
        out = std::move(body);
    }
    for (const auto& [k, v] : value.items()) {
        if (k == "if" || k == "use" || k == "args") continue;
        const std::string here = where + "/" + k;
        if (k == "merge") {
            J parts = ExpandIn(v, scope, lib, here);
            if (!parts.is_array()) Fail(here, "merge takes a list of objects");
            // The fields go straight into this object, and where two of the merged objects share a
            // key, the later one counts.
            for (const J& p : parts) {
                if (!p.is_object()) Fail(here, "merge takes a list of objects");
                for (const auto& [mk, mv] : p.items()) out[mk] = mv;
            }
            continue;
        }
        // Keys may hold expressions too; one that gives a number is turned into text.
        J key = Interpolate(k, scope, lib, here);
        J expanded = ExpandIn(v, scope, lib, here);
        // A dropped value does not remove a key: if the used part set it, the part's value stays.
        if (!Dropped(expanded)) out[Text(key)] = std::move(expanded);
    }
    return out;
}

// Texts are interpolated, lists and objects walked, and other values returned as they are. Lists
// are where a repeat unfolds and where dropped entries close up without leaving a gap.
J ExpandIn(const J& value, const Scope& scope, const Library& lib, const std::string& where) {
    if (value.is_string()) return Interpolate(value.get<std::string>(), scope, lib, where);
    if (value.is_array()) {
        J out = J::array();
        for (size_t i = 0; i < value.size(); ++i) {
            const J& e = value[i];
            const std::string here = where + "/" + std::to_string(i);
            if (e.is_object() && e.contains("repeat")) {
                // Tested once, in the outer scope, so it cannot name the round's variable. A
                // condition for single rounds belongs inside "each", where a false one drops just
                // that round.
                if (e.contains("if") && !Truthy(ExpandIn(e["if"], scope, lib, here + "/if")))
                    continue;
                // A plain repeat adds one entry per round, a spread one all the entries of the
                // round's list: [1, 2] and then [3] become 1, 2, 3. The flag has to be a literal
                // true, as it is not expanded.
                const bool spread = e.contains("spread") && e["spread"] == true;
                for (const auto& round : Rounds(e, scope, lib, here)) {
                    J x = ExpandIn(e["each"], *round, lib, here + "/each");
                    if (Dropped(x)) continue;
                    if (!spread) {
                        out.push_back(std::move(x));
                        continue;
                    }
                    if (!x.is_array()) Fail(here, "a spread repeat makes a list each round");
                    for (J& y : x) out.push_back(std::move(y));
                }
                continue;
            }
            J x = ExpandIn(e, scope, lib, here);
            if (!Dropped(x)) out.push_back(std::move(x));
        }
        return out;
    }
    if (value.is_object()) return ExpandObject(value, scope, lib, where);
    return value;
}

// ---- Objects ----------------------------------------------------------------------------------

const std::map<std::string, std::string>& WidgetKinds() {
    // Maps the layout's key to the engine's component type. BuildObject both looks for widgets and
    // accepts keys by this table, so a new kind is allowed as soon as it is listed.
    static const std::map<std::string, std::string> kinds = {{"panel", "Panel"},
                                                             {"image", "Image"},
                                                             {"label", "TextLabel"},
                                                             {"button", "Button"},
                                                             {"pageView", "PageView"}};
    return kinds;
}

// Does not check the length; Anchoring has made sure of four entries before it calls.
J Pair(const J& v, size_t from) { return J::array({v[from], v[from + 1]}); }

// The anchoring shorthands of a widget or an upright variant, written as engine fields.
void Anchoring(const J& in, J& out, const std::string& where) {
    if (in.contains("at")) {
        const J& at = in["at"];
        if (!at.is_array() || at.size() != 2) Fail(where, "\"at\" is [x, y]");
        out["anchorMin"] = at;
        out["anchorMax"] = at;
        // The pivot follows the anchor unless given: "at" [1, 0] pins the widget's own [1, 0]
        // corner to that of its parent.
        out["pivot"] = in.contains("pivot") ? in["pivot"] : at;
    }
    if (in.contains("stretch")) {
        const J& s = in["stretch"];
        if (!s.is_array() || s.size() != 4) Fail(where, "\"stretch\" is [x0, y0, x1, y1]");
        out["anchorMin"] = Pair(s, 0);
        out["anchorMax"] = Pair(s, 2);
    }
    if (in.contains("inside")) {
        const J& m = in["inside"];
        if (!m.is_number()) Fail(where, "\"inside\" is a margin");
        out["anchorMin"] = J::array({0, 0});
        out["anchorMax"] = J::array({1, 1});
        // The anchors span the whole parent, so the size is what is added to it: a margin of 10
        // gives -20 each way, 10 off every side.
        const double inset = -2.0 * m.get<double>();
        out["size"] = J::array({inset, inset});
    }
}

// Target and component come from the click itself or else from the file's defaults; having neither
// is an error. A click that is just a text names the operation and so relies on the defaults for
// both.
J Binding(const J& click, const J& defaults, const std::string& where) {
    J b = J::object();
    auto from = [&](const char* key, const char* fallback) {
        if (click.is_object() && click.contains(key)) {
            b[key] = click[key];
        } else if (defaults.contains(fallback)) {
            b[key] = defaults[fallback];
        } else {
            Fail(where,
                 std::string("a click needs its ") + key + " (or the file's " + fallback + ")");
        }
    };
    from("target", "clickTarget");
    from("component", "clickComponent");
    if (click.is_string()) {
        b["operation"] = click;
    } else if (click.is_object() && click.contains("operation")) {
        b["operation"] = click["operation"];
        if (click.contains("arg")) b["arg"] = click["arg"];
    } else {
        Fail(where, "a click names its operation");
    }
    return b;
}

J Widget(const std::string& type, const J& in, const J& defaults, const std::string& where) {
    if (!in.is_object()) Fail(where, "a widget is an object of its fields");
    J w = J::object();
    w["type"] = type;
    // The shorthands are resolved first and then left out of the copying below, so they do not
    // appear in the output. A field spelled out in full, such as anchorMin, overwrites what a
    // shorthand set.
    Anchoring(in, w, where);
    for (const auto& [k, v] : in.items()) {
        if (k == "at" || k == "stretch" || k == "inside" || k == "click") continue;
        if (k == "pivot" && in.contains("at")) continue;
        if (k == "size" && in.contains("inside")) Fail(where, "\"inside\" gives the size");
        w[k] = v;
    }
    if (in.contains("click")) {
        const J& c = in["click"];
        // onClick is a list even for a single click.
        J list = J::array();
        if (c.is_array()) {
            for (const J& one : c) list.push_back(Binding(one, defaults, where + "/click"));
        } else {
            list.push_back(Binding(c, defaults, where + "/click"));
        }
        w["onClick"] = list;
    }
    // Panels and pictures are backdrops: touches go through them unless they say otherwise.
    if ((type == "Panel" || type == "Image") && !w.contains("raycastTarget"))
        w["raycastTarget"] = false;
    return w;
}

// A widget's own position or size, as the engine would lay it out without one given.
J Own(const J& widget, const char* field) {
    if (widget.contains(field)) return widget[field];
    // Read when "grown" scales a field that the widget leaves out.
    return std::string(field) == "size" ? J::array({100, 100}) : J::array({0, 0});
}

J Upright(const J& in, const J* widget, const std::string& where) {
    if (!in.is_object()) Fail(where, "\"upright\" is an object of the upright fields");
    J p = J::object();
    p["type"] = "PortraitLayout";
    Anchoring(in, p, where);
    // The factor for "grown" fields; the key itself is also copied to the output with the rest.
    const double scale = in.contains("scale") ? in["scale"].get<double>() : 1.0;
    for (const auto& [k, v] : in.items()) {
        if (k == "at" || k == "stretch" || k == "inside") continue;
        if (k == "pivot" && in.contains("at")) continue;
        // Takes the built widget's value of the same field times the scale: a size of [200, 50] at
        // 1.5 becomes [300, 75].
        if (v == "grown") {
            if (!widget) Fail(where, "\"grown\" needs a widget on the object");
            const J own = Own(*widget, k.c_str());
            p[k] = J::array({own[0].get<double>() * scale, own[1].get<double>() * scale});
            continue;
        }
        p[k] = v;
    }
    return p;
}

}  // namespace

J Evaluate(const std::string& expr, const Scope& scope, const Library& lib) {
    return Parser(expr, scope, lib).Whole();
}

J Expand(const J& value, const Scope& scope, const Library& lib, const std::string& where) {
    J out = ExpandIn(value, scope, lib, where);
    // So a define whose "if" is false still exists, as null, and naming it is no fault.
    if (Dropped(out)) return nullptr;
    return out;
}

J BuildObject(const J& object, const J& defaults, const std::string& where) {
    if (!object.is_object()) Fail(where, "an object of the scene is a JSON object");
    // The name is added to the place, and children receive the extended one, so an error shows the
    // chain of objects down to its source.
    const std::string here =
        where + (object.contains("name") ? " (" + Text(object["name"]) + ")" : "");
    J out = J::object();
    for (const char* key : {"name", "tag", "shown", "position", "rotation", "scale", "template"})
        if (object.contains(key)) out[key] = object[key];
    J components = J::array();
    J widget;
    for (const auto& [kind, type] : WidgetKinds()) {
        if (!object.contains(kind)) continue;
        // Only the kinds differ here, so a panel and a label on one object are refused.
        if (!widget.is_null()) Fail(here, "an object holds one widget");
        widget = Widget(type, object[kind], defaults, here + "/" + kind);
    }
    for (const auto& [k, v] : object.items()) {
        // Unknown keys are refused, so a misspelt one is reported and not silently lost. "about"
        // is accepted but not written.
        static const std::set<std::string> known = {
            "name", "tag",        "shown",      "position", "rotation", "scale", "template",
            "keys", "touchSized", "components", "children", "upright",  "about"};
        if (!known.count(k) && !WidgetKinds().count(k))
            Fail(here, "\"" + k + "\" is no key of an object");
    }
    if (object.contains("touchSized") && object["touchSized"] == true)
        components.push_back(J{{"type", "TouchSized"}});
    // The order of the components is fixed, whatever the order of the keys: TouchSized, widget,
    // upright layout, shortcut, then those written out in full. Changing it would change the
    // files.
    if (!widget.is_null()) components.push_back(widget);
    if (object.contains("upright"))
        components.push_back(
            Upright(object["upright"], widget.is_null() ? nullptr : &widget, here + "/upright"));
    if (object.contains("keys"))
        components.push_back(J{{"type", "KeyShortcut"}, {"keys", object["keys"]}});
    if (object.contains("components"))
        for (const J& c : object["components"]) components.push_back(c);
    if (!components.empty()) out["components"] = components;
    if (object.contains("children")) {
        J children = J::array();
        for (const J& c : object["children"]) children.push_back(BuildObject(c, defaults, here));
        if (!children.empty()) out["children"] = children;
    }
    return out;
}

// Content with "objects" is a whole scene: its other keys are kept as they are and only the
// objects are built. Anything else is built as one single object.
J BuildDocument(const J& content, const J& defaults, const std::string& where) {
    if (content.is_object() && content.contains("objects")) {
        J doc = content;
        J objects = J::array();
        for (const J& o : content["objects"]) objects.push_back(BuildObject(o, defaults, where));
        doc["objects"] = objects;
        return doc;
    }
    return BuildObject(content, defaults, where);
}

// ---- Writing ----------------------------------------------------------------------------------

namespace {

// The width that Write breaks lines to fit.
constexpr size_t kColumns = 100;

std::string Scalar(const J& v) {
    // Fractions are rounded to four decimals here, while whole numbers and quoted texts are
    // written by the JSON library.
    if (v.is_number_float()) return FormatNumber(v.get<double>());
    return v.dump();
}

// The value on one line, as short as it reads well.
std::string OneLine(const J& v) {
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + OneLine(v[i]);
        return s + "]";
    }
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string s = "{";
        bool first = true;
        for (const auto& [k, x] : v.items()) {
            s += (first ? "" : ", ") + J(k).dump() + ": " + OneLine(x);
            first = false;
        }
        return s + "}";
    }
    return Scalar(v);
}

bool AllScalars(const J& v) {
    for (const J& x : v)
        if (x.is_structured()) return false;
    return true;
}

// Writes `v` whose line starts at `indent` spaces and already holds `used` characters.
void Write(const J& v, size_t indent, size_t used, std::string& out) {
    const std::string line = OneLine(v);
    // A single value or an empty list or object has no place to break, so it stays on the line
    // even if that grows too long.
    if (!v.is_structured() || v.empty() || used + line.size() <= kColumns) {
        out += line;
        return;
    }
    const std::string pad(indent + 2, ' ');
    if (v.is_array() && AllScalars(v)) {
        // Long lists of names or numbers: as many a line as fit.
        out += "[\n" + pad;
        size_t col = pad.size();
        for (size_t i = 0; i < v.size(); ++i) {
            // The comma is part of the item, so the width test below already counts it; the 1
            // added there is the space before the item.
            const std::string item = Scalar(v[i]) + (i + 1 < v.size() ? "," : "");
            if (i > 0 && col + 1 + item.size() > kColumns) {
                out += "\n" + pad;
                col = pad.size();
            } else if (i > 0) {
                out += " ";
                ++col;
            }
            out += item;
            col += item.size();
        }
        out += "\n" + std::string(indent, ' ') + "]";
        return;
    }
    out += v.is_array() ? "[\n" : "{\n";
    size_t i = 0;
    // For a list, items() gives the positions as keys, so keys are written for objects only.
    for (const auto& [k, x] : v.items()) {
        out += pad;
        size_t col = pad.size();
        if (v.is_object()) {
            const std::string key = J(k).dump() + ": ";
            out += key;
            col += key.size();
        }
        Write(x, indent + 2, col + 1, out);  // room for the comma
        out += ++i < v.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

// glint_screens --check compares this text byte for byte with the files, so any change to spacing,
// rounding or the final line break makes the files it touches count as differing until they are
// written again.
std::string Format(const J& document) {
    std::string out;
    Write(document, 0, 0, out);
    return out + "\n";
}

}  // namespace glint::screens
