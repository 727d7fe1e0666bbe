/*
 * Turns the text of an input script into a list of steps. ParseInputScript cuts the text into
 * lines, Words splits each line, and ParseStep picks the step's kind by its first word, passing
 * waits, clicks and checks to their own parsers. Word counts are checked before arguments are
 * read, so a surplus or absent argument rejects the line. The first rejected line ends the parse
 * with an error naming it.
 */
#include "game/input/InputScript.h"

#include "platform/os/Message.h"
#include "platform/os/Text.h"

namespace {

// Runs of blanks produce no empty words, and a carriage return counts as a blank, so files with
// either line ending parse alike. There is no quoting: an object name containing a space cannot be
// one argument.
std::vector<std::u16string> Words(const std::u16string& line) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : line) {
        if (c == u' ' || c == u'\t' || c == u'\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool Number(const std::u16string& text, int32_t* out) {
    // Nine digits at most keeps the value at or below 999999999, which fits int32_t without an
    // overflow check. Signs are rejected, so a parsed number is never negative, and on failure the
    // output is left untouched.
    if (text.empty() || text.size() > 9) return false;
    int32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        // "42" goes from 0 to 4, then 4 * 10 + 2 = 42.
        value = value * 10 + (c - u'0');
    }
    *out = value;
    return true;
}

// The text after the first word and its spaces.
std::u16string RestAfterFirstWord(const std::u16string& line) {
    // Works on the raw line because splitting would lose the spacing: "text one  two" yields "one
    // two" with both inner spaces. Trailing spaces stay too; just the carriage returns at the end
    // are removed.
    size_t at = line.find_first_of(u" \t");
    if (at == std::u16string::npos) return u"";
    at = line.find_first_not_of(u" \t", at);
    if (at == std::u16string::npos) return u"";
    std::u16string rest = line.substr(at);
    while (!rest.empty() && rest.back() == u'\r') rest.pop_back();
    return rest;
}

// A capture's name makes a file name of its own in the script's folder.
bool IsPictureName(const std::u16string& name) {
    // With dots and slashes excluded, the name can hold neither an extension nor a folder. An
    // empty name would pass, but Words never produces one.
    if (name.size() > 64) return false;
    for (char16_t c : name) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!letter && c != u'_' && c != u'-') return false;
    }
    return true;
}

using Kind = InputStep::Kind;

bool ParseWait(const std::vector<std::u16string>& w, InputStep* step) {
    if (w.size() < 3 || w.size() > 4) return false;
    // The default goes in first and an optional fourth word replaces it: "wait state 14 90" gives
    // number 14 and bound 90, while "wait state 14" keeps 600.
    step->frameBound = kDefaultWaitFrames;
    if (w.size() == 4 && !Number(w[3], &step->frameBound)) return false;
    if (w[1] == u"state") {
        step->kind = Kind::WaitState;
        return Number(w[2], &step->number);
    }
    if (w[1] == u"window") {
        step->kind = Kind::WaitWindow;
        step->path = w[2];
        return true;
    }
    // The count is itself the length of the wait, so a fourth word is refused here.
    if (w[1] == u"frames" && w.size() == 3) {
        step->kind = Kind::WaitFrames;
        return Number(w[2], &step->number);
    }
    return false;
}

bool ParseClick(const std::vector<std::u16string>& w, InputStep* step) {
    if (w.size() == 3 && w[1] == u"control") {
        step->kind = Kind::ClickControl;
        step->path = w[2];
        return true;
    }
    if (w.size() == 4 && w[1] == u"point") {
        step->kind = Kind::ClickPoint;
        // A point reuses two number fields: "click point 400 300" stores x 400 in number and y 300
        // in frameBound. Code reading frameBound must look at the kind first.
        return Number(w[2], &step->number) && Number(w[3], &step->frameBound);
    }
    if (w.size() == 4 && w[1] == u"object") {
        step->kind = Kind::ClickObject;
        step->path = w[2];
        step->name = w[3];
        return true;
    }
    return false;
}

bool ParseCheck(const std::vector<std::u16string>& w, InputStep* step) {
    if (w.size() == 3 && w[1] == u"state") {
        step->kind = Kind::CheckState;
        return Number(w[2], &step->number);
    }
    if (w.size() == 4 && w[1] == u"variable") {
        step->kind = Kind::CheckVariable;
        step->path = w[2];
        // Testing the upper end is enough for 0 or 1, since Number yields no negative values.
        return Number(w[3], &step->number) && step->number <= 1;
    }
    if (w.size() == 3 && w[1] == u"penalty") {
        step->kind = Kind::CheckPenalty;
        return Number(w[2], &step->number) && step->number <= 1;
    }
    return false;
}

bool ParseStep(const std::u16string& line, const std::vector<std::u16string>& w, InputStep* step) {
    // Needs at least one word, which the caller ensures by skipping blank lines. A false return
    // may leave the step partly filled, so the caller must discard it.
    const std::u16string& verb = w[0];
    if (verb == u"wait") return ParseWait(w, step);
    if (verb == u"click") return ParseClick(w, step);
    if (verb == u"double-click" && w.size() == 4 && w[1] == u"object") {
        step->kind = Kind::DoubleClickObject;
        step->path = w[2];
        step->name = w[3];
        return true;
    }
    if (verb == u"check") return ParseCheck(w, step);
    if (verb == u"drag" && w.size() == 5) {
        step->kind = Kind::Drag;
        step->path = w[1];
        step->name = w[2];
        step->path2 = w[3];
        step->name2 = w[4];
        return true;
    }
    if (verb == u"key" && (w.size() == 2 || (w.size() == 3 && w[2] == u"alt"))) {
        step->kind = Kind::Key;
        // An unknown key name gives code 0, which rejects the line below instead of producing a
        // step with no key.
        step->number = static_cast<int32_t>(InputKeyCode(w[1]));
        step->alt = w.size() == 3;
        return step->number != 0;
    }
    if (verb == u"text") {
        step->kind = Kind::Text;
        // Takes the raw line rather than the words, to keep the spacing of what is typed. A bare
        // "text" leaves nothing and is rejected.
        step->path = RestAfterFirstWord(line);
        return !step->path.empty();
    }
    if (verb == u"close" && w.size() == 1) {
        step->kind = Kind::Close;
        return true;
    }
    if (verb == u"capture" && w.size() == 2) {
        step->kind = Kind::Capture;
        step->path = w[1];
        return IsPictureName(w[1]);
    }
    return false;
}

}  // namespace

uint32_t InputKeyCode(const std::u16string& name) {
    struct Named {
        const char16_t* name;
        uint32_t code;
    };
    static constexpr Named kKeys[] = {
        {u"Escape", plat::Key::Escape}, {u"Return", plat::Key::Return}, {u"Space", plat::Key::Space},
        {u"Tab", plat::Key::Tab},       {u"Back", plat::Key::Back},     {u"Left", plat::Key::Left},
        {u"Right", plat::Key::Right},   {u"Up", plat::Key::Up},         {u"Down", plat::Key::Down},
    };
    // Named keys match by exact spelling and case, so "escape" is unknown.
    for (const Named& key : kKeys) {
        if (name == key.name) return key.code;
    }
    if (name.size() == 1) {
        const char16_t c = name[0];
        // For digits and capital letters the character value is also the virtual key code. Small
        // letters are folded to capitals: "a" is 97 - 97 + 65 = 65, the code of "A".
        if (c >= u'0' && c <= u'9') return c;
        if (c >= u'A' && c <= u'Z') return c;
        if (c >= u'a' && c <= u'z') return c - u'a' + u'A';
    }
    int32_t function = 0;
    // A lone "F" has already been returned as the letter key. "F5" parses 5 and gives F1 + 4,
    // while "F13" falls through to 0.
    if (name.size() >= 2 && name[0] == u'F' && Number(name.substr(1), &function) && function >= 1 && function <= 12) {
        return plat::Key::F1 + static_cast<uint32_t>(function - 1);
    }
    return 0;
}

bool ParseInputScript(const std::u16string& text, InputScript* out, std::u16string* error) {
    // Steps gather in a local script, so a failed parse leaves the caller's script as it was.
    // Success replaces it whole, including an empty folder, so the folder has to be set
    // afterwards.
    InputScript script;
    int32_t lineNumber = 0;
    size_t start = 0;
    // The <= lets empty text or text ending in a newline give one last empty line, which is
    // skipped. Without a final newline, end becomes the size and start moves one past it, which
    // ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the script.
        ++lineNumber;
        const std::vector<std::u16string> words = Words(line);
        // Words are never empty, so reading the first character is valid. A "#" further along the
        // line is an ordinary argument, not a comment.
        if (words.empty() || words[0][0] == u'#') continue;
        InputStep step;
        step.line = lineNumber;
        if (!ParseStep(line, words, &step)) {
            if (error) *error = plat::Format(u"input script line %d: cannot read \"%s\"", lineNumber, line.c_str());
            return false;
        }
        script.steps.push_back(step);
    }
    *out = std::move(script);
    return true;
}
