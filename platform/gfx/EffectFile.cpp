/*
 * Turns the text of an effect file into an EffectDesc and gathers messages that name the faulty
 * lines. ParseEffectText empties the description and runs a Parser over the text once, line by
 * line; m_technique, m_pass and m_source tell it where the next line belongs. Parameters precede
 * techniques, so a pass can turn a parameter's name into its index on the spot. A bad line is
 * reported and parsing goes on until kEffectMaxErrors is reached. Finish then checks what only the
 * whole text can show, such as missing blocks. After a failure the description may be partly
 * filled.
 */
#include "platform/gfx/EffectFile.h"

#include "platform/gfx/EffectStateNames.h"
#include "platform/gfx/Types.h"

#include <charconv>
#include <cmath>

namespace plat::gfx {
namespace {

// Joins the parts of a message.
template <class... Parts>
std::string Text(const Parts&... parts) {
    // Each part must convert to a string_view, so callers pass numbers through std::to_string
    // first.
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

// A newline is not listed because Run has already split the text at it. The carriage return is, so
// files with CRLF line ends trim properly.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Returns a view into the same characters, valid as long as the caller's text; a line of blanks
// alone becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Accepts ASCII letters, digits and underscores, not starting with a digit: "_a1" passes, "1a" and
// "a__b" do not. Technique and pass names go through the same test as parameter names. The empty
// case must be ruled out before front() is called.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front())) return false;
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    // GLSL keeps these for itself; the names become uniforms.
    return name.substr(0, 3) != "gl_" && name.find("__") == std::string_view::npos && name.substr(0, 4) != "kv3_";
}

// Splits a statement into words at blanks; commas count as blanks too, so
// lists of numbers may be written either way, and "=" is a word of its own.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the line, not copies. "a=1,2" gives "a", "=", "1" and "2", so
    // blanks around the equals sign are optional.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (IsSpace(line[i]) || line[i] == ',')) ++i;
        if (i < line.size() && line[i] == '=') {
            words.push_back(line.substr(i++, 1));
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i]) && line[i] != ',' && line[i] != '=') ++i;
        // Trailing blanks leave start at the end of the line; the test keeps an empty word out.
        // StateValue depends on this when it looks at a word's first character.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads decimal or, after "0x", hexadecimal; the prefix is removed by hand because from_chars does
// not understand it. A lone "0x" is too short for that branch and fails as a decimal, since the
// "x" is left over.
bool ParseUnsigned(std::string_view word, uint32_t* value) {
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value, base);
    // The whole word must be used up, so "12ab" is refused, and so is 4294967296, which overflows.
    // A refused word such as "12ab" may still have written to *value, so callers must go by the
    // result.
    return error == std::errc() && end == word.data() + word.size();
}

// Takes the sign off first so that hexadecimal works with it too: "-0x10" gives -16.
bool ParseInt(std::string_view word, int32_t* value) {
    const bool negative = !word.empty() && word.front() == '-';
    if (negative) word.remove_prefix(1);
    uint32_t magnitude = 0;
    if (word.empty() || word.front() == '-' || word.front() == '+' || !ParseUnsigned(word, &magnitude)) return false;
    // Widened to 64 bits so that the sign can be applied before the range check. "-2147483648"
    // passes although its magnitude does not fit an int32_t, while "2147483648" and "0xFFFFFFFF"
    // are refused.
    const int64_t signed64 = negative ? -int64_t{magnitude} : int64_t{magnitude};
    if (signed64 < INT32_MIN || signed64 > INT32_MAX) return false;
    *value = static_cast<int32_t>(signed64);
    return true;
}

bool ParseFloat(std::string_view word, float* value) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
    // from_chars accepts "inf" and "nan", so finiteness is tested separately, and last, because
    // *value is not set when parsing fails. Leftover characters, as in "1.5f", also make the word
    // invalid.
    return error == std::errc() && end == word.data() + word.size() && std::isfinite(*value);
}

// "vs_2_0", "ps_3_0": the version as the device's capabilities report it.
bool ParseShaderModel(std::string_view word, uint32_t* vertex, uint32_t* pixel) {
    // The fixed length of six allows one digit for each number: "ps_2_0" gives major 2 and minor
    // 0, while "ps_2_a" is refused. Only the output for the named stage is written, so the other
    // keeps its value.
    if (word.size() != 6 || word[2] != '_' || word[4] != '_') return false;
    if (word[3] < '1' || word[3] > '9' || word[5] < '0' || word[5] > '9') return false;
    const uint32_t major = static_cast<uint32_t>(word[3] - '0');
    const uint32_t minor = static_cast<uint32_t>(word[5] - '0');
    if (word.substr(0, 2) == "vs") {
        *vertex = VertexShaderVersion(major, minor);
        return true;
    }
    if (word.substr(0, 2) == "ps") {
        *pixel = PixelShaderVersion(major, minor);
        return true;
    }
    return false;
}

// The match is exact, so "Float" is not a type. *type is left alone when nothing matches.
bool ParameterType(std::string_view word, EffectParameterType* type) {
    static constexpr struct {
        std::string_view name;
        EffectParameterType type;
    } kTypes[] = {{"matrix", EffectParameterType::Matrix},
                  {"vector", EffectParameterType::Vector},
                  {"float", EffectParameterType::Float},
                  {"int", EffectParameterType::Int},
                  {"texture", EffectParameterType::Texture}};
    for (const auto& entry : kTypes) {
        if (entry.name != word) continue;
        *type = entry.type;
        return true;
    }
    return false;
}

// Serves for a single text: the line number, error count and block pointers start fresh with the
// object, and Run does not reset them.
class Parser {
public:
    Parser(EffectDesc* desc, std::string* errors) : m_desc(desc), m_errors(errors) {}

    bool Run(std::string_view text) {
        if (text.size() > kEffectMaxFileBytes) return Fail(0, "the file is larger than 1 MiB");
        // find, not memchr: an empty text may come without storage (null).
        if (text.find('\0') != std::string_view::npos) return Fail(0, "the text holds a NUL byte");
        // Drops a UTF-8 byte order mark, which would otherwise stick to the first word and hide
        // "effect" from Version.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        size_t position = 0;
        // The <= lets a last line without a newline through, and an empty text still counts as one
        // line. For "a\nb" the position goes 0, 2, 4 and the loop ends, as 4 is past the size of
        // 3.
        while (position <= text.size() && m_errorCount < kEffectMaxErrors) {
            const size_t end = std::min(text.find('\n', position), text.size());
            // Raised before the line is read, so messages count lines from 1.
            ++m_line;
            Line(text.substr(position, end - position));
            position = end + 1;
        }
        Finish();
        return m_errorCount == 0;
    }

private:
    bool Fail(int line, const std::string& message) {
        ++m_errorCount;
        if (m_errors == nullptr) return false;
        *m_errors += line > 0 ? Text("line ", std::to_string(line), ": ", message, "\n") : Text(message, "\n");
        return false;
    }
    bool Fail(const std::string& message) { return Fail(m_line, message); }

    void Line(std::string_view raw) {
        // Inside a source block the line goes on untouched. Treating it as a statement would cut
        // the shader's own "//" comments and drop its "#" directives.
        if (m_source != nullptr) {
            SourceLine(raw);
            return;
        }
        std::string_view line = Trim(raw);
        const size_t comment = line.find("//");
        // The comment may follow a statement, so the blanks left before it are trimmed as well. A
        // "#", by contrast, marks a comment only at the start of the line.
        if (comment != std::string_view::npos) line = Trim(line.substr(0, comment));
        if (line.empty() || line.front() == '#') return;
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) return;  // commas alone: a blank line
        if (!m_sawVersion) {
            Version(words);
            return;
        }
        Statement(words);
    }

    // Collects shader text until a line holding just "end", blanks aside; that word alone on a
    // line therefore cannot be part of the shader.
    void SourceLine(std::string_view raw) {
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (Trim(raw) == "end") {
            m_source = nullptr;
            return;
        }
        // Blank lines are kept too, so line n of the stored text is line firstLine + n - 1 of the
        // file.
        m_source->text.append(raw);
        m_source->text.push_back('\n');
    }

    void Version(const std::vector<std::string_view>& words) {
        // Set before the check, so a bad first statement is reported once rather than again for
        // the lines after it.
        m_sawVersion = true;
        if (words.size() != 2 || words[0] != "effect") {
            Fail("the file must start with \"effect 1\"");
            m_errorCount = kEffectMaxErrors;  // not an effect file: say nothing more
            return;
        }
        // An unknown version counts as an error, yet the remaining lines are still read and their
        // faults reported.
        if (words[1] != "1") Fail(Text("unknown effect format version ", words[1]));
    }

    // Line has already dropped empty word lists, so words[0] exists.
    void Statement(const std::vector<std::string_view>& words) {
        const std::string_view keyword = words[0];
        if (keyword == "parameter") return Parameter(words);
        if (keyword == "common") return Source(words, &m_desc->common, m_pass == nullptr && m_technique == nullptr);
        if (keyword == "technique") return Technique(words);
        if (keyword == "pass") return Pass(words);
        if (keyword == "state") return RenderStateLine(words);
        if (keyword == "sampler") return SamplerStateLine(words);
        // The address is taken only when a pass is open; otherwise Source gets null and reports
        // the misplaced block.
        if (keyword == "vertex") return Source(words, m_pass ? &m_pass->vertex : nullptr, m_pass != nullptr);
        if (keyword == "fragment") return Source(words, m_pass ? &m_pass->fragment : nullptr, m_pass != nullptr);
        Fail(Text("unknown statement \"", keyword, "\""));
    }

    // Checks the declaration step by step in a local and appends it only at the end, so a rejected
    // parameter leaves no entry behind.
    void Parameter(const std::vector<std::string_view>& words) {
        if (m_technique != nullptr) {
            Fail("parameters come before the first technique");
            return;
        }
        EffectParameterDesc parameter;
        parameter.line = m_line;
        if (words.size() < 3 || !ParameterType(words[1], &parameter.type)) {
            Fail("expected \"parameter <matrix|vector|float|int|texture> <name> [= <value>]\"");
            return;
        }
        parameter.name = std::string(words[2]);
        if (!IsIdentifier(words[2])) {
            Fail(Text("\"", parameter.name, "\" is not a usable parameter name"));
            return;
        }
        // Names must be unique because FindParameter returns the first match; a second entry could
        // never be reached by name.
        if (m_desc->FindParameter(words[2]) >= 0) {
            Fail(Text("parameter \"", parameter.name, "\" is declared twice"));
            return;
        }
        if (m_desc->parameters.size() >= kEffectMaxParameters) {
            Fail("more than 256 parameters");
            return;
        }
        if (parameter.type == EffectParameterType::Matrix) {
            // Steps of five hit elements 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix, so a
            // matrix without a default starts as the identity.
            for (int i = 0; i < 4; ++i) parameter.floats[i * 5] = 1.0f;
        }
        if (words.size() > 3 && !Default(words, &parameter)) return;
        // The count rises only for textures, because the right side is not evaluated for other
        // types.
        if (parameter.type == EffectParameterType::Texture && ++m_textureCount > kEffectMaxTextures) {
            Fail("more than 8 texture parameters");
            return;
        }
        m_desc->parameters.push_back(std::move(parameter));
    }

    // Reads the values after the "=". The caller ensures at least four words, so the subtraction
    // cannot wrap: "parameter vector c = 1 0 0 1" has eight words and leaves four values.
    bool Default(const std::vector<std::string_view>& words, EffectParameterDesc* parameter) {
        if (words[3] != "=") return Fail("expected \"=\" after the parameter's name");
        const size_t count = words.size() - 4;
        if (parameter->type == EffectParameterType::Texture) return Fail("a texture parameter has no default");
        if (parameter->type == EffectParameterType::Int) {
            // The count is tested first, so words[4] is not touched when nothing follows the "=".
            if (count != 1 || !ParseInt(words[4], &parameter->integer)) return Fail("an int default is one integer");
            return true;
        }
        const size_t wanted = FloatCount(parameter->type);
        if (count != wanted) return Fail(Text("expected ", std::to_string(wanted), " numbers as the default"));
        for (size_t i = 0; i < wanted; ++i) {
            if (!ParseFloat(words[4 + i], &parameter->floats[i])) {
                return Fail(Text("\"", words[4 + i], "\" is not a number"));
            }
        }
        return true;
    }

    // Handles only the line that opens a block. Setting m_source sends the following lines to
    // SourceLine until "end".
    void Source(const std::vector<std::string_view>& words, EffectSourceDesc* source, bool allowed) {
        if (words.size() != 1) {
            Fail(Text("\"", words[0], "\" stands alone on its line"));
            return;
        }
        if (!allowed || source == nullptr) {
            Fail(words[0] == "common" ? std::string("\"common\" comes before the first technique")
                                      : Text("\"", words[0], "\" belongs inside a pass"));
            return;
        }
        // firstLine doubles as the mark that the block was seen, so an empty block also counts as
        // given; Finish uses the same test.
        if (source->firstLine != 0) {
            Fail(Text("a second \"", words[0], "\" block"));
            return;
        }
        source->firstLine = m_line + 1;
        // Points into the description. It stays valid because no statement runs, and so no list
        // grows, while a block is open.
        m_source = source;
        m_sourceKeyword = std::string(words[0]);
        m_sourceLine = m_line;
    }

    void Technique(const std::vector<std::string_view>& words) {
        // Both are cleared before anything can fail, so that passes after a faulty header are not
        // added to the previous technique.
        m_pass = nullptr;
        m_technique = nullptr;
        EffectTechniqueDesc technique;
        technique.line = m_line;
        if (words.size() < 2 || !IsIdentifier(words[1])) {
            Fail("expected \"technique <name> [requires <vs_M_N|ps_M_N>...]\"");
            return;
        }
        technique.name = std::string(words[1]);
        if (words.size() > 2 && !Requirements(words, &technique)) return;
        for (const EffectTechniqueDesc& other : m_desc->techniques) {
            if (other.name == technique.name) {
                Fail(Text("technique \"", technique.name, "\" is declared twice"));
                return;
            }
        }
        if (m_desc->techniques.size() >= kEffectMaxTechniques) {
            Fail("more than 64 techniques");
            return;
        }
        m_desc->techniques.push_back(std::move(technique));
        // Taken after push_back, which may move the elements. Earlier pointers into the list are
        // no longer used, as m_pass was cleared above.
        m_technique = &m_desc->techniques.back();
    }

    bool Requirements(const std::vector<std::string_view>& words, EffectTechniqueDesc* technique) {
        // Three words mean "requires" with no model after it. The models start at index 3, and a
        // later one for the same stage replaces the earlier.
        if (words[2] != "requires" || words.size() == 3) return Fail("expected \"requires\" and shader models");
        for (size_t i = 3; i < words.size(); ++i) {
            if (!ParseShaderModel(words[i], &technique->vertexShaderVersion, &technique->pixelShaderVersion)) {
                return Fail(Text("\"", words[i], "\" is not a shader model such as ps_2_0"));
            }
        }
        return true;
    }

    void Pass(const std::vector<std::string_view>& words) {
        // Cleared first, so states after a faulty pass line are reported instead of landing in the
        // pass before it.
        m_pass = nullptr;
        if (m_technique == nullptr) {
            Fail("a pass belongs inside a technique");
            return;
        }
        if (words.size() != 2 || !IsIdentifier(words[1])) {
            Fail("expected \"pass <name>\"");
            return;
        }
        // Names need to be unique only within their technique; another technique may use the same
        // one.
        for (const EffectPassDesc& other : m_technique->passes) {
            if (other.name == words[1]) {
                Fail(Text("pass \"", words[1], "\" is declared twice in its technique"));
                return;
            }
        }
        if (m_technique->passes.size() >= kEffectMaxPasses) {
            Fail("more than 16 passes in one technique");
            return;
        }
        EffectPassDesc pass;
        pass.name = std::string(words[1]);
        pass.line = m_line;
        m_technique->passes.push_back(std::move(pass));
        // As with techniques, the pointer is taken after the list has grown.
        m_pass = &m_technique->passes.back();
    }

    void RenderStateLine(const std::vector<std::string_view>& words) {
        if (m_pass == nullptr) {
            Fail("a state belongs inside a pass");
            return;
        }
        EffectRenderStateDesc state;
        if (words.size() != 4 || words[2] != "=") {
            Fail("expected \"state <name> = <value>\"");
            return;
        }
        if (!RenderStateByName(words[1], &state.state)) {
            Fail(Text("unknown render state \"", words[1], "\""));
            return;
        }
        // Looks the word up among the symbols of this one state, which must therefore be resolved
        // before the lambda is called.
        const auto symbol = [&state](std::string_view word, uint32_t* value) {
            return RenderStateValueByName(state.state, word, value);
        };
        if (!StateValue(words[3], symbol, &state.value)) return;
        // A repeated state is not merged. Effect::ApplyPass sets them in list order, so the last
        // one in the pass wins.
        m_pass->renderStates.push_back(state);
    }

    void SamplerStateLine(const std::vector<std::string_view>& words) {
        if (m_pass == nullptr) {
            Fail("a sampler state belongs inside a pass");
            return;
        }
        if (words.size() != 5 || words[3] != "=") {
            Fail("expected \"sampler <texture parameter> <state> = <value>\"");
            return;
        }
        // The name becomes an index here and is not needed again; ApplyPass derives the texture
        // stage from that index.
        const int32_t texture = m_desc->FindParameter(words[1]);
        if (texture < 0 || m_desc->parameters[static_cast<size_t>(texture)].type != EffectParameterType::Texture) {
            Fail(Text("\"", words[1], "\" is not a texture parameter"));
            return;
        }
        EffectSamplerStateDesc state;
        state.texture = static_cast<uint32_t>(texture);
        if (!SamplerStateByName(words[2], &state.state)) {
            Fail(Text("unknown sampler state \"", words[2], "\""));
            return;
        }
        const auto symbol = [&state](std::string_view word, uint32_t* value) {
            return SamplerStateValueByName(state.state, word, value);
        };
        if (!StateValue(words[4], symbol, &state.value)) return;
        m_pass->samplerStates.push_back(state);
    }

    // A number, a symbol of the state, or "$name" of an int or float parameter.
    template <class Symbol>
    bool StateValue(std::string_view word, const Symbol& symbol, EffectStateValue* value) {
        // A "$" on its own looks up the empty name, which IsIdentifier never lets a parameter
        // have, so it ends as unknown.
        if (word.front() == '$') {
            const int32_t index = m_desc->FindParameter(word.substr(1));
            if (index < 0) return Fail(Text("unknown parameter \"", word.substr(1), "\""));
            const EffectParameterType type = m_desc->parameters[static_cast<size_t>(index)].type;
            if (type != EffectParameterType::Int && type != EffectParameterType::Float) {
                return Fail("a state takes its value from an int or float parameter");
            }
            // Only the index is stored. Effect::StateValue reads the parameter each time the pass
            // is applied, so later changes to it take effect.
            value->parameter = index;
            return true;
        }
        // Numbers are tried before symbols. There is no sign handling, so "-1" is not read as a
        // number.
        if (ParseUnsigned(word, &value->constant) || symbol(word, &value->constant)) return true;
        return Fail(Text("\"", word, "\" is not a value of this state"));
    }

    void Finish() {
        // At the limit nothing is added. This also keeps things quiet after Version has refused
        // the file by raising the count to the limit.
        if (m_errorCount >= kEffectMaxErrors) return;
        // Also reached when the text holds nothing but blank lines and comments.
        if (!m_sawVersion) {
            Fail(0, "the text is empty: it must start with \"effect 1\"");
            return;
        }
        // Blames the line with the keyword, since the end of the file would not show which block
        // was left open.
        if (m_source != nullptr) Fail(m_sourceLine, Text("the \"", m_sourceKeyword, "\" block has no \"end\" line"));
        if (m_desc->techniques.empty()) Fail(0, "the effect has no technique");
        for (const EffectTechniqueDesc& technique : m_desc->techniques) {
            if (technique.passes.empty()) Fail(technique.line, Text("technique \"", technique.name, "\" has no pass"));
            for (const EffectPassDesc& pass : technique.passes) {
                // A firstLine of 0 means the keyword never appeared in this pass; the message
                // names the line of the pass itself.
                if (pass.vertex.firstLine == 0) Fail(pass.line, Text("pass \"", pass.name, "\" has no vertex block"));
                if (pass.fragment.firstLine == 0) {
                    Fail(pass.line, Text("pass \"", pass.name, "\" has no fragment block"));
                }
            }
        }
    }

    EffectDesc* m_desc;
    std::string* m_errors;
    size_t m_errorCount = 0;
    int m_line = 0;
    bool m_sawVersion = false;
    size_t m_textureCount = 0;
    // This and the next two point into *m_desc. Null means that no such part is open, or that its
    // header was refused.
    EffectTechniqueDesc* m_technique = nullptr;
    EffectPassDesc* m_pass = nullptr;
    EffectSourceDesc* m_source = nullptr;
    std::string m_sourceKeyword;
    int m_sourceLine = 0;
};

}  // namespace

// Compares the exact spelling, from the front. The position found is the one Effect uses for its
// values, where the handle is this index plus one.
int32_t EffectDesc::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

// A null desc fails without a message, while errors may be null. Messages are appended, so text
// already in the string stays.
bool ParseEffectText(std::string_view text, EffectDesc* desc, std::string* errors) {
    if (desc == nullptr) return false;
    *desc = EffectDesc{};
    return Parser(desc, errors).Run(text);
}

}  // namespace plat::gfx
