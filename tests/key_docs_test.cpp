// The key tables a user reads (the README, the manual page and the Windows
// README.txt) name exactly the keys the program answers to, each once,
// and the main block's keys that stand in for the keypad's, each once.
// Run from the project root, where the documents are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/core_keys.h"

namespace {

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A main block key that stands in for the keypad's key `vk`, as a table
// names it.
const UINT kAlso = 0x100;

// The key named by one part of a table's key column ("keypad 8", "Up",
// "→"; "W" for the main block's stand-in, kAlso | VK_NUMPAD8), or 0 when
// the name is none of the program's.
UINT KeyNamed(const std::string& name) {
    static const std::map<std::string, UINT> names = {
        {"keypad +", VK_ADD},
        {"keypad -", VK_SUBTRACT},
        {"keypad −", VK_SUBTRACT},
        {"page up", VK_PRIOR},
        {"page down", VK_NEXT},
        {"return", VK_RETURN},
        {"space", VK_SPACE},
        {"tab", VK_TAB},
        {"f1", VK_F1},
        {"escape", VK_ESCAPE},
        {"up", VK_UP},
        {"↑", VK_UP},
        {"down", VK_DOWN},
        {"↓", VK_DOWN},
        {"left", VK_LEFT},
        {"←", VK_LEFT},
        {"right", VK_RIGHT},
        {"→", VK_RIGHT},
    };
    for (int i = 0; i < kProgramKeyCount; i++) {
        const char* also = StandInLabel(kProgramKeys[i].vk);
        if (also && Lower(also) == Lower(name)) {
            return kAlso | kProgramKeys[i].vk;
        }
    }
    const std::string key = Lower(name);
    if (key.size() == 8 && key.compare(0, 7, "keypad ") == 0 &&
        std::isdigit((unsigned char)key[7])) {
        return VK_NUMPAD0 + (UINT)(key[7] - '0');
    }
    const auto it = names.find(key);
    return it == names.end() ? 0 : it->second;
}

// The keys of a key column ("keypad 8 / 2": keypad 8 and keypad 2; "keypad
// 8 / 2 or W / S": those and their stand-ins), added to `keys`; a name
// that is no key is added as 0.
void AddKeys(const std::string& column, std::vector<UINT>* keys) {
    size_t from = 0;
    for (size_t or_at; from != std::string::npos;
         from = or_at == std::string::npos ? or_at : or_at + 4) {
        or_at = column.find(" or ", from);
        std::stringstream parts(
            column.substr(from, or_at == std::string::npos ? or_at : or_at - from));
        std::string prefix;
        for (std::string part; std::getline(parts, part, '/');) {
            part = Trim(part);
            if (Lower(part).compare(0, 7, "keypad ") == 0) {
                prefix = "keypad ";
            } else if (!prefix.empty()) {
                part = prefix + part;
            }
            keys->push_back(KeyNamed(part));
        }
    }
}

// The README's table: "| key | effect |" rows.
std::vector<UINT> ReadmeKeys(const std::string& path) {
    std::vector<UINT> keys;
    bool in = false;
    for (const std::string& line : LinesOf(path)) {
        if (line == "| key | effect |") {
            in = true;
        } else if (in && line.compare(0, 2, "| ") == 0) {
            AddKeys(line.substr(2, line.find(" |", 2) - 2), &keys);
        } else if (in && line.compare(0, 4, "|---") != 0) {
            break;
        }
    }
    return keys;
}

// The manual page's KEYS section: the ".B" line after each ".TP".
std::vector<UINT> ManualKeys(const std::string& path) {
    std::vector<UINT> keys;
    bool in = false, tagged = false;
    for (std::string line : LinesOf(path)) {
        if (line.compare(0, 4, ".SH ") == 0) {
            in = line == ".SH KEYS";
        } else if (in && line == ".TP") {
            tagged = true;
        } else if (in && tagged && line.compare(0, 3, ".B ") == 0) {
            for (size_t at; (at = line.find("\\-")) != std::string::npos;) {
                line.replace(at, 2, "-");
            }
            AddKeys(line.substr(3), &keys);
            tagged = false;
        }
    }
    return keys;
}

// README.txt's "Keys" section: the key, two spaces or more, the effect.
std::vector<UINT> WindowsReadmeKeys(const std::string& path) {
    std::vector<UINT> keys;
    const std::vector<std::string> lines = LinesOf(path);
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        if (lines[i] != "Keys" || lines[i + 1].compare(0, 4, "----") != 0) {
            continue;
        }
        for (size_t j = i + 2; j < lines.size() && !Trim(lines[j]).empty(); j++) {
            AddKeys(lines[j].substr(0, lines[j].find("  ")), &keys);
        }
    }
    return keys;
}

TEST(KeyDocs, EachTableNamesThePrograms17KeysAndTheStandInsOnce) {
    std::multiset<UINT> program;
    for (int i = 0; i < kProgramKeyCount; i++) {
        program.insert(kProgramKeys[i].vk);
        if (StandInLabel(kProgramKeys[i].vk)) {
            program.insert(kAlso | kProgramKeys[i].vk);
        }
    }
    const struct {
        const char* path;
        std::vector<UINT> (*read)(const std::string&);
    } tables[] = {
        {"README.md", ReadmeKeys},
        {"dist/particle-fountain.6.in", ManualKeys},
        {"dist/windows/README.txt", WindowsReadmeKeys},
    };
    for (const auto& table : tables) {
        const std::vector<UINT> keys = table.read(table.path);
        EXPECT_EQ(std::multiset<UINT>(keys.begin(), keys.end()), program) << table.path;
    }
}

// The reader itself: a grouped column shares its keypad prefix, and a name
// that is no key of the program's shows up as 0, so a typo fails above.
TEST(KeyDocs, ColumnsAreReadAsTheKeysTheyName) {
    const struct {
        const char* column;
        std::vector<UINT> keys;
    } cases[] = {
        {"keypad 8 / 2", {VK_NUMPAD8, VK_NUMPAD2}},
        {"Keypad 8 / 2 / 6 / 4", {VK_NUMPAD8, VK_NUMPAD2, VK_NUMPAD6, VK_NUMPAD4}},
        {"Keypad + / -", {VK_ADD, VK_SUBTRACT}},
        {"→ / ←", {VK_RIGHT, VK_LEFT}},
        {"Page Up / Page Down", {VK_PRIOR, VK_NEXT}},
        {"F2", {0}},
        {"keypad 5 / Home", {VK_NUMPAD5, 0}},
        {"keypad 8 / 2 or W / S", {VK_NUMPAD8, VK_NUMPAD2, kAlso | VK_NUMPAD8, kAlso | VK_NUMPAD2}},
        {"keypad + or =", {VK_ADD, kAlso | VK_ADD}},
        {"Keypad − or -", {VK_SUBTRACT, kAlso | VK_SUBTRACT}},
        {"keypad 6 or W", {VK_NUMPAD6, kAlso | VK_NUMPAD8}},
        {"Q", {0}},
    };
    for (const auto& c : cases) {
        std::vector<UINT> keys;
        AddKeys(c.column, &keys);
        EXPECT_EQ(keys, c.keys) << c.column;
    }
}

} // namespace
