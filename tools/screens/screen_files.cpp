/*
 * Turns a folder of layouts into the finished text of screen files, held in memory for the caller
 * to write or compare. All layouts are read first, so that Take can follow a "use" from one into
 * another. Each layout with a "file" key is then run once per round: its defines and parts are
 * gathered, its path and content expanded, and the content built and formatted. Names resolve
 * through nested scopes, from the defines out to the round's item and then to the mode table.
 */
#include "tools/screens/screen_files.h"

#include <algorithm>
#include <map>
#include <set>

#include "game/common/modes.h"

namespace glint::screens {

namespace fs = std::filesystem;

J ModeTable() {
    J modes = J::array();
    for (const ModeRow& m : kModeRows) {
        J row;
        row["modeIndex"] = m.modeIndex;
        row["listPosition"] = m.listPosition;
        row["stem"] = m.stem;
        row["screen"] = m.screen;
        row["rival"] = m.rival;
        row["spawner"] = m.spawner;
        row["goal"] = m.goal;
        row["scored"] = m.scored;
        row["hasJump"] = m.hasJump;
        row["expForRank"] = m.expForRank;
        row["rewardMarks"] = std::vector<int>(m.rewardMarks.begin(), m.rewardMarks.end());
        modes.push_back(row);
    }
    return modes;
}

namespace {

struct Layout {
    std::string name;
    J data;
};

// The defines of a layout and of those it uses, in order, into `scope`; its parts and theirs
// into `lib`.
void Take(const std::string& name, const std::map<std::string, Layout>& layouts, Scope& scope,
          Library& lib, std::set<std::string>& taken) {
    // A layout already taken adds nothing more, so two layouts may use the same third one, and a
    // circle of "use" ends here.
    if (!taken.insert(name).second) return;
    const auto it = layouts.find(name);
    if (it == layouts.end()) throw LayoutError("no layout named \"" + name + "\" to use");
    const J& data = it->second.data;
    const std::string file = name + ".json";
    // The used layouts come first, so that this layout's defines can build on theirs.
    if (data.contains("use"))
        for (const J& u : data["use"]) Take(u.get<std::string>(), layouts, scope, lib, taken);
    if (data.contains("parts"))
        for (const auto& [part, body] : data["parts"].items()) {
            if (!lib.parts.emplace(part, body).second)
                throw LayoutError(file + ": a second part named \"" + part + "\"");
            if (!body.is_object() || !body.contains("body"))
                throw LayoutError(file + ": the part \"" + part + "\" has no body");
        }
    // The parts are registered by now, so a define may use one. Each define enters the scope as
    // soon as it is expanded, where the next can read it.
    if (data.contains("define"))
        for (const auto& [k, v] : data["define"].items())
            scope.Set(k, Expand(v, scope, lib, file + ": define/" + k));
}

}  // namespace

std::vector<File> ScreenFiles(const fs::path& layoutsDir, const fs::path& assets) {
    // Sorted by name, which fixes the order of the files whatever order the folder lists its
    // entries in.
    std::map<std::string, Layout> layouts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(layoutsDir, ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        layouts[name] = {name, ReadJsonFile(entry.path())};
    }
    // A folder that cannot be opened gives an empty loop above, so the error is looked at only
    // here.
    if (ec) throw LayoutError(layoutsDir.string() + ": " + ec.message());
    std::vector<File> files;
    for (const auto& [name, layout] : layouts) {
        const J& data = layout.data;
        if (!data.contains("file")) continue;  // a library of defines and parts for others
        static const std::set<std::string> keys = {"about", "use",  "define", "parts",
                                                   "file",  "each", "content"};
        for (const auto& [k, v] : data.items())
            if (!keys.count(k))
                throw LayoutError(name + ".json: \"" + k + "\" is no key of a layout");
        Library lib;
        lib.shared = [&assets](const std::string& shared) {
            return ReadJsonFile(assets / "shared" / (shared + ".json"));
        };
        Scope globals;
        globals.Set("modes", ModeTable());
        // Each round of "each" sees its item; the defines follow it.
        std::vector<J> rounds = {J()};
        std::string var;
        if (data.contains("each")) {
            const J& each = data["each"];
            if (!each.is_object() || each.size() != 1)
                throw LayoutError(name + ".json: \"each\" is {NAME: LIST}");
            var = each.begin().key();
            // Expanded before any layout is taken: the list sees `modes` and shared(), but no
            // defines or parts. An empty list makes no file.
            const J list = Expand(each.begin().value(), globals, lib, name + ".json: each");
            rounds.assign(list.begin(), list.end());
        }
        for (const J& item : rounds) {
            Scope scope(&globals);
            if (!var.empty()) scope.Set(var, item);
            // Take adds parts to the library, so every round starts from a copy without any; a
            // shared one would report each part as a second one in round two.
            Library own = lib;
            std::set<std::string> taken;
            Scope defined(&scope);
            Take(name, layouts, defined, own, taken);
            const std::string where = name + ".json";
            const J path = Expand(data["file"], defined, own, where + ": file");
            J defaults = J::object();
            // What a click falls back on when it names no target or component of its own.
            for (const char* k : {"clickTarget", "clickComponent"})
                if (const J* v = defined.Find(k)) defaults[k] = *v;
            const J content = Expand(data["content"], defined, own, where + ": content");
            files.push_back(
                {path.get<std::string>(), Format(BuildDocument(content, defaults, where))});
        }
    }
    return files;
}

}  // namespace glint::screens
