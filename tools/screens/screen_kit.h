#pragma once
// The screen kit: turns a layout file into the scene or template JSON that the game loads.
//
// A layout file is data: the objects of a screen with their panels, pictures, labels, buttons,
// anchors, sizes and upright variants, written in the engine's own field names plus a few
// shorthands, and a little templating so that a screen is written once however many copies it
// has (a hundred level buttons, five arena modes, four shop cards). tools/screens/README.md
// describes the format; in short:
//
//   Expansion (any JSON value, before anything else):
//     "text {expr}"       the value of expr written into the text; a string that is one {expr}
//                         alone takes the value's own type (a number, a list, ...). {{ and }}
//                         write a brace.
//     {"if": expr, ...}   dropped, from its list or its key, when expr is false
//     {"use": PART, "args": {...}, ...}
//                         the part's body with its arguments bound (a part lists its
//                         arguments, or gives them with defaults); the other keys are laid
//                         over the result
//     {"repeat": {"i": [FROM, TO]}, "each": X}     (in a list) X once for each i in FROM..TO-1
//     {"repeat": {"item": LIST}, "index": "k", "each": X}   once for each item of LIST
//                         ("spread": true: each round makes a list, spliced into this one)
//     {"merge": [OBJ, ...], ...}  the keys of each OBJ (those that remain) joined to the object
//   Objects (the content's root when it has a name, and every entry of "objects" and
//   "children"):
//     "panel" / "image" / "label" / "button" / "pageView": {...}   the object's widget
//         "at": [x, y]        anchored to that point of the parent, pivot there too
//                             (unless "pivot" says otherwise)
//         "stretch": [x0, y0, x1, y1]   anchored to two points (the widget stretches)
//         "inside": m         over the whole parent, m in from every side
//         "click": OP | {"operation", "arg", "target", "component"} | [...]
//                             the button's bindings; target and component default to the
//                             file's clickTarget and clickComponent
//         panels and pictures let touches through unless they set raycastTarget
//     "upright": {...}        where it goes on an upright screen (PortraitLayout); "grown" as
//                             its position or size is the widget's own times the scale
//     "keys": [...]           keys that press it (KeyShortcut)
//     "touchSized": true      it and what it holds are touch targets (TouchSized)
//     "components": [...]     any other components, as the scene format writes them
//     "about": "..."          a note for the reader of the layout (parts and layouts take one
//                             too); not written out
//
// Expressions: numbers, 'strings', true, false, names, lists [a, b], a.field, a[i],
// + - * / % (+ joins strings; whole numbers stay whole where a division comes out even),
// == != < <= > >=, && || ! and c ? a : b (the branch not taken is not evaluated), and the functions
// len(x), lines(text) (its number of lines), str(x), shared(NAME) (a file of assets/shared).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace glint::screens {

using J = nlohmann::ordered_json;

// A fault in a layout file: the message names the file and the place in it.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a JSON file, refusing what the game would refuse (malformed JSON, a key given twice).
J ReadJsonFile(const std::filesystem::path& path);

// The names an expression can see: a chain of frames, the innermost first.
class Scope {
public:
    explicit Scope(const Scope* parent = nullptr) : parent_(parent) {}
    void Set(const std::string& name, J value) { vars_[name] = std::move(value); }
    const J* Find(const std::string& name) const;

private:
    const Scope* parent_;
    std::map<std::string, J> vars_;
};

// What a layout can reach besides its names: its parts and the shared files.
struct Library {
    std::map<std::string, J> parts;  // name -> {"args": [...] or {NAME: DEFAULT}, "body": ...}
    std::function<J(const std::string&)> shared;  // the JSON of assets/shared/NAME.json
};

// The value of one expression.
J Evaluate(const std::string& expr, const Scope& scope, const Library& lib);

// Expands a value (interpolation, if, use, repeat, merge); `where` names its place for
// messages.
J Expand(const J& value, const Scope& scope, const Library& lib, const std::string& where);

// Turns an expanded object (and its children) into a scene object: widgets, upright variants,
// keys and touch sizing into the engine's components. `clickTarget` and `clickComponent` are
// the default binding of a button's click.
J BuildObject(const J& object, const J& defaults, const std::string& where);

// Builds a whole document: a template (an object) or a scene (its "objects").
J BuildDocument(const J& content, const J& defaults, const std::string& where);

// The one layout of every generated file: two-space indents, 100 columns, whatever fits on a
// line kept on it, numbers rounded to four decimals.
std::string Format(const J& document);

// Numbers as the files write them: whole ones without a fraction, others rounded to four
// decimals.
std::string FormatNumber(double v);

}  // namespace glint::screens
