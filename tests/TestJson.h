/*
 * Reads a JSON text by recursive descent into a tree of Json nodes that tests can look things up
 * in. Parse makes a reader, and Value picks the method for the next value from its first byte;
 * Array and Object call Value again for what they hold. The methods share the position mAt, which
 * moves forward only. The first failure stores its message in mError and returns false through all
 * the callers, so mAt still tells Parse where reading stopped.
 */
#ifndef KQ_TESTS_TESTJSON_H
#define KQ_TESTS_TESTJSON_H

// A strict JSON reader for the tests (RFC 8259): a document that any
// conforming parser would refuse is refused here too, with the byte offset
// where it went wrong. Strings come back as UTF-8; objects keep their order.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kqtest {

// The kind tells which of the other fields has a meaning; the rest keep their defaults. Numbers
// stay as text, so no digits are lost to a conversion.
struct Json {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = kNull;
    bool boolean = false;
    std::string number;  // the number's text, as written
    std::string text;    // a string's value, UTF-8
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // Judged by the spelling and not by the value: "-5" is an integer here, "1.0" and "1e2" are
    // not.
    bool IsInteger() const { return kind == kNumber && number.find_first_of(".eE") == std::string::npos; }
    // Meant for numbers that pass IsInteger: "12e3" would give 12. A value outside the range of
    // long long comes back as the nearest limit, and a node that is no number gives 0.
    long long Integer() const { return std::strtoll(number.c_str(), nullptr, 10); }
    // The member's value, or null when there is none (a static null value).
    const Json& operator[](const std::string& key) const {
        // One shared empty node answers for missing members, so a chain of lookups through a
        // missing name ends in a null value. Has tells a missing member from one whose value is
        // null.
        static const Json none;
        for (const auto& m : members)
            if (m.first == key) return m.second;
        return none;
    }
    bool Has(const std::string& key) const {
        for (const auto& m : members)
            if (m.first == key) return true;
        return false;
    }
};

// The reader keeps a reference to the text, which must outlive it; Parse sees to that by making
// the reader as a local object.
class JsonReader {
public:
    // False with error set when text is not one JSON value (surrounded by
    // white space only).
    static bool Parse(const std::string& text, Json& out, std::string& error) {
        // Pass a fresh Json as out, since arrays and objects append to what it holds. After a
        // failure it may contain the part read so far.
        JsonReader r(text);
        if (!r.Value(out, 0)) {
            error = r.mError + " at byte " + std::to_string(r.mAt);
            return false;
        }
        r.Space();
        // For "1 2" the value ends at byte 1, the space is skipped, and byte 2 is reported. "01"
        // fails here as well, at byte 1, because Number stops after a leading zero.
        if (r.mAt != text.size()) {
            error = "text after the value at byte " + std::to_string(r.mAt);
            return false;
        }
        return true;
    }

private:
    explicit JsonReader(const std::string& text) : mText(text) {}

    // Always returns false, so a caller can record the message and give up in one statement.
    bool Fail(const char* what) {
        mError = what;
        return false;
    }
    void Space() {
        while (mAt < mText.size() &&
               (mText[mAt] == ' ' || mText[mAt] == '\t' || mText[mAt] == '\n' || mText[mAt] == '\r'))
            ++mAt;
    }
    // A word cut short by the end of the text compares unequal. Letters that follow a complete
    // word are left for the caller, which refuses them.
    bool Literal(const char* word) {
        const std::string w(word);
        if (mText.compare(mAt, w.size(), w) != 0) return Fail("unknown word");
        mAt += w.size();
        return true;
    }
    bool Value(Json& v, int depth) {
        // The outermost value has depth 0, so a value may sit inside 64 containers but not 65. The
        // limit bounds the recursion and with it the use of the stack.
        if (depth > 64) return Fail("nested too deep");
        Space();
        if (mAt >= mText.size()) return Fail("value expected");
        const char c = mText[mAt];
        if (c == '{') return Object(v, depth);
        if (c == '[') return Array(v, depth);
        if (c == '"') {
            v.kind = Json::kString;
            return String(v.text);
        }
        if (c == 't') {
            v.kind = Json::kBool;
            v.boolean = true;
            return Literal("true");
        }
        if (c == 'f') {
            v.kind = Json::kBool;
            // The flag is not written, so this relies on the node still having its default of
            // false.
            return Literal("false");
        }
        if (c == 'n') {
            v.kind = Json::kNull;
            return Literal("null");
        }
        // Any other first byte lands here, so a stray letter is reported as "number expected".
        v.kind = Json::kNumber;
        return Number(v.number);
    }
    bool Digits() {
        const size_t from = mAt;
        while (mAt < mText.size() && mText[mAt] >= '0' && mText[mAt] <= '9') ++mAt;
        return mAt > from;
    }
    // Value has already checked that a byte is there to read. "-0.5e+3" passes as sign, single
    // zero, point with digits, and signed exponent; "-" and "1." fail because Digits wants at
    // least one digit.
    bool Number(std::string& out) {
        const size_t from = mAt;
        if (mText[mAt] == '-') ++mAt;
        if (mAt < mText.size() && mText[mAt] == '0') {
            ++mAt;
        } else if (!Digits()) {
            return Fail("number expected");
        }
        if (mAt < mText.size() && mText[mAt] == '.') {
            ++mAt;
            if (!Digits()) return Fail("digits expected after the point");
        }
        if (mAt < mText.size() && (mText[mAt] == 'e' || mText[mAt] == 'E')) {
            ++mAt;
            if (mAt < mText.size() && (mText[mAt] == '+' || mText[mAt] == '-')) ++mAt;
            if (!Digits()) return Fail("digits expected in the exponent");
        }
        out = mText.substr(from, mAt - from);
        return true;
    }
    // Takes code points that String has already cleared of surrogates. 0x20AC falls in the
    // three-byte range and gives E2 82 AC.
    static void PutUtf8(std::string& out, uint32_t c) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    bool Hex4(uint32_t& v) {
        if (mAt + 4 > mText.size()) return Fail("four hex digits expected");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = mText[mAt++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f') v |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= uint32_t(h - 'A' + 10);
            else return Fail("hex digit expected");
        }
        return true;
    }
    // One UTF-8 sequence, checked: no overlong forms, no surrogates.
    bool Utf8(std::string& out) {
        const unsigned char b = static_cast<unsigned char>(mText[mAt]);
        // The number of bytes after the lead byte. Stray continuation bytes and C0 or C1 give -1;
        // F5 and above come out as 2, so the next line has to refuse them separately.
        int more = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
        if (b >= 0xF5 || more < 0) return Fail("not UTF-8");
        if (mAt + size_t(more) >= mText.size()) return Fail("UTF-8 sequence cut off");
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three more
        // bytes. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC.
        uint32_t c = b & (0x3F >> more);
        for (int i = 1; i <= more; ++i) {
            const unsigned char n = static_cast<unsigned char>(mText[mAt + size_t(i)]);
            if ((n & 0xC0) != 0x80) return Fail("not UTF-8");
            c = (c << 6) | (n & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // E0 80 80 decodes to 0, below the minimum of 0x800 for three bytes, so it is refused as
        // overlong.
        if (c < kMin[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Fail("not UTF-8");
        out.append(mText, mAt, size_t(more) + 1);
        mAt += size_t(more) + 1;
        return true;
    }
    // Must be called with mAt on the opening quote. Both values and member names are read here,
    // with escapes already decoded in the result.
    bool String(std::string& out) {
        ++mAt;  // the quote
        out.clear();
        for (;;) {
            if (mAt >= mText.size()) return Fail("string not closed");
            const unsigned char c = static_cast<unsigned char>(mText[mAt]);
            if (c == '"') {
                ++mAt;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c >= 0x80) {
                if (!Utf8(out)) return false;
                continue;
            }
            if (c != '\\') {
                out.push_back(char(c));
                ++mAt;
                continue;
            }
            if (++mAt >= mText.size()) return Fail("escape cut off");
            const char e = mText[mAt++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                uint32_t u = 0;
                if (!Hex4(u)) return false;
                if (u >= 0xD800 && u <= 0xDBFF) {
                    uint32_t low = 0;
                    // A high surrogate needs its partner directly behind it. D83D and DE00 give
                    // 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    if (mText.compare(mAt, 2, "\\u") != 0) return Fail("lone surrogate");
                    mAt += 2;
                    if (!Hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return Fail("lone surrogate");
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                } else if (u >= 0xDC00 && u <= 0xDFFF) {
                    return Fail("lone surrogate");
                }
                PutUtf8(out, u);
                break;
            }
            default: return Fail("unknown escape");
            }
        }
    }
    bool Array(Json& v, int depth) {
        v.kind = Json::kArray;
        ++mAt;
        Space();
        // The empty array needs its own test, because Value would refuse the bracket. For the same
        // reason "[1,]" fails: after a comma the loop asks for another value.
        if (mAt < mText.size() && mText[mAt] == ']') {
            ++mAt;
            return true;
        }
        for (;;) {
            Json item;
            if (!Value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
            Space();
            if (mAt >= mText.size()) return Fail("array not closed");
            if (mText[mAt] == ',') {
                ++mAt;
                continue;
            }
            if (mText[mAt] == ']') {
                ++mAt;
                return true;
            }
            return Fail("comma or ] expected");
        }
    }
    bool Object(Json& v, int depth) {
        v.kind = Json::kObject;
        ++mAt;
        Space();
        if (mAt < mText.size() && mText[mAt] == '}') {
            ++mAt;
            return true;
        }
        for (;;) {
            Space();
            if (mAt >= mText.size() || mText[mAt] != '"') return Fail("member name expected");
            std::string key;
            if (!String(key)) return false;
            for (const auto& m : v.members)
                if (m.first == key) return Fail("member name twice");
            Space();
            if (mAt >= mText.size() || mText[mAt] != ':') return Fail("colon expected");
            ++mAt;
            Json value;
            if (!Value(value, depth + 1)) return false;
            v.members.emplace_back(key, std::move(value));
            Space();
            if (mAt >= mText.size()) return Fail("object not closed");
            if (mText[mAt] == ',') {
                ++mAt;
                continue;
            }
            if (mText[mAt] == '}') {
                ++mAt;
                return true;
            }
            return Fail("comma or } expected");
        }
    }

    const std::string& mText;
    // Stays at or below the size of the text; std::string::compare in Literal and String would
    // throw for a position beyond it.
    size_t mAt = 0;
    std::string mError;
};

} // namespace kqtest

#endif
