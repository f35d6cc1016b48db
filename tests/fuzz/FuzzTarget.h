#ifndef KQ_TESTS_FUZZ_FUZZTARGET_H
#define KQ_TESTS_FUZZ_FUZZTARGET_H

// The fuzz targets: each takes one input of arbitrary bytes, runs a parser or
// the counting core on it and checks a property. The same functions run under
// libFuzzer (build/fuzz) and, for the inputs kept in tests/fuzz/regressions,
// in the ordinary native test program.

#include "core/Str.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kqfuzz {

typedef int (*TargetFunction)(const uint8_t* data, size_t size);

struct Target {
    const char* name; // also the folder of its seeds and regressions
    TargetFunction run;
};

int FuzzIni(const uint8_t* data, size_t size);
int FuzzRuleSet(const uint8_t* data, size_t size);
int FuzzClassify(const uint8_t* data, size_t size);
int FuzzCut(const uint8_t* data, size_t size);
int FuzzDecode(const uint8_t* data, size_t size);
int FuzzFormat(const uint8_t* data, size_t size);
int FuzzRowTemplate(const uint8_t* data, size_t size);
int FuzzBlocks(const uint8_t* data, size_t size);

extern const Target kTargets[];
extern const int kTargetCount;

// A property does not hold. Under libFuzzer this prints the message and
// aborts, so that the input is saved as a crash; the replay test installs a
// handler that throws instead, so one failing input fails one test.
void Fail(const char* target, const std::string& what);
typedef void (*FailHandler)(const char* target, const std::string& what);
void SetFailHandler(FailHandler handler);

// Builds the message only when the property fails: the inputs are large
// and a target runs thousands of times a second.
#define KQ_FUZZ_CHECK(holds, target, what)        \
    do {                                          \
        if (!(holds))                             \
            ::kqfuzz::Fail((target), (what));     \
    } while (0)

// A scratch folder of this process (ending with a separator), removed at exit.
const std::u16string& ScratchFolder();
kq::Str ScratchPath(const char16_t* name);

// Whole-file bytes in and out; false when the file cannot be used.
bool WriteFileBytes(const kq::Str& path, const std::string& bytes);
bool ReadFileBytes(const kq::Str& path, std::string& bytes);

// A wide string of every unit of the text, zero units included.
kq::Str WideStr(const std::u16string& text);

// Readable forms for failure messages.
std::string Shown(const std::u16string& text);
std::string Shown(const kq::Str& text);

// Reads an input from the front: small numbers and choices first, the rest
// as text. Past the end every read gives zeros, so any input is complete.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size), mAt(0) {}
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    uint16_t Unit() {
        uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | (Byte() << 8));
    }
    uint32_t Number() {
        uint32_t v = Unit();
        return v | (static_cast<uint32_t>(Unit()) << 16);
    }
    // A number in [0, bound).
    uint32_t Below(uint32_t bound) { return bound ? Byte() % bound : 0; }
    size_t Left() const { return mSize - mAt; }
    const uint8_t* Here() const { return mData + mAt; }
    // Up to n bytes, fewer at the end.
    std::string Bytes(size_t n) {
        if (n > Left())
            n = Left();
        std::string s(reinterpret_cast<const char*>(mData + mAt), n);
        mAt += n;
        return s;
    }
    std::string Rest() { return Bytes(Left()); }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt;
};

// A short marker-like text: a length, then one unit per byte from a small
// alphabet (ASCII as it is, high bytes as a few letters outside ASCII), so
// that markers often meet the text. It ends at a zero unit, as every text
// taken from a file into a Str does.
std::u16string SmallText(Input& in, int maxLength);
// The rest of the input as a text the classifier could meet: one unit per
// byte (as SmallText maps them) or UTF-16LE pairs, ended at its first zero
// unit as normalising a file's line breaks ends it.
std::u16string TextUnits(Input& in, bool utf16);
// One unit from a byte, as SmallText maps it.
char16_t UnitOf(uint8_t b);

} // namespace kqfuzz

#endif
