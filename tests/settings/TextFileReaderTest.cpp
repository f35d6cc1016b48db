#include "settings/TextFileReader.h"

#include "platform/CodePage.h"
#include "settings/Util.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using kq::Str;

namespace {

// Everything a reader gives, block after block.
std::u16string ReadAll(kq::TextFileReader& reader) {
    std::u16string all;
    kq::wchar* units = nullptr;
    int n;
    while ((n = reader.Next(units)) > 0) all.append(units, static_cast<size_t>(n));
    EXPECT_EQ(n, 0);
    return all;
}

std::u16string Whole(const Str& path, int codePage) {
    Str text(kq::kCodePageUtf16, 0);
    EXPECT_GE(kq::Util::ReadTextFile(text, path, codePage, 0), 0);
    return text.GetLength() > 0 ? std::u16string(text.GetWide(), static_cast<size_t>(text.GetLength()))
                                : std::u16string();
}

// Read in blocks of any size, a file gives the units of the whole file
// decoded at once: no block edge splits a UTF-8 sequence, a double-byte
// character or a surrogate pair, the mark is skipped, and 8-bit text ends at
// its first zero byte.
TEST(TextFileReader, BlocksOfAnySizeDecodeAsTheWholeFile) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    const struct {
        const char* what;
        int codePage;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with mark, 2-4 byte sequences", kq::kCodePageAnsi,
         "\xEF\xBB\xBF" "a\xC3\xA4\xE6\x97\xA5\xF0\x9F\x98\x80\n\xE2\x82\xAC x\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n"},
        {"UTF-8 broken sequences", kq::kCodePageUtf8, "\xE6\x97" "a\xF0\x9F\x98\xC3\xA4\x80\x80\xC3\n"},
        {"UTF-16 LE, surrogate pairs", kq::kCodePageAnsi,
         std::string("\xFF\xFE" "a\0=\xD8\x00\xDE\n\0=\xD8\x01\xDE=\xD8\x02\xDE\n\0", 20)},
        {"UTF-16 BE, odd last byte", kq::kCodePageAnsi, std::string("\xFE\xFF\0a\xD8=\xDE\x00\0\n\0", 11)},
        {"Shift-JIS (932)", 932, "\x93\xfa\x96\x7b\x8c\xea a\x82\xa0\x82\xa2\n\x83\x5c\x83\x5c\x5c\n\x81\x40x"},
        {"GBK (936)", 936, "\xd6\xd0\xce\xc4 a\xb5\xc4\n\xd6\xd0\xd6\xd0\xd6\xd0\n"},
        {"Big5 (950)", 950, "\xa4\xa4\xa4\xe5 a\xaa\xba\n\xa4\xa4\xa4\xa4\xa4\xa4\n"},
        {"Windows-1252 ends at its first zero byte", 1252, std::string("caf\xe9\nab\0cd\n", 11)},
        {"Shift-JIS ends at its first zero byte", 932, std::string("\x93\xfa\n\x93\0\xfa\n", 7)},
        {"empty after the mark", kq::kCodePageAnsi, "\xEF\xBB\xBF"},
        {"one byte", kq::kCodePageAnsi, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!kq::platform::IsCodePageSupported(c.codePage)) {
            // a system without the code page cannot make the case
            std::printf("skipped: code page %d not installed\n", c.codePage);
            continue;
        }
        ASSERT_TRUE(tmp.Write(u"t.txt", c.bytes));
        const std::u16string whole = Whole(tmp.At(u"t.txt"), c.codePage);
        // Up to blocks larger than the file, which is then read at once.
        const int largest = static_cast<int>(c.bytes.size()) + 4;
        for (int block = 4; block <= largest; ++block) {
            for (bool listed : {false, true}) {
                kq::TextFileReader reader(block);
                kq::platform::FileError error = kq::platform::kFileFailed;
                ASSERT_TRUE(listed ? reader.OpenListed(tmp.At(u"t.txt"), c.codePage, error)
                                   : reader.Open(tmp.At(u"t.txt"), c.codePage, error));
                EXPECT_EQ(error, kq::platform::kFileOk);
                EXPECT_EQ(ReadAll(reader), whole) << "blocks of " << block << (listed ? ", listed" : "");
            }
        }
    }
}

// Reading again from a point a block began gives the same units again.
TEST(TextFileReader, SeekGoesBackToWhereABlockBegan) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    ASSERT_TRUE(tmp.Write(u"t.txt", "\xEF\xBB\xBF" "one\ntwo\xC3\xA4\nthree\n"));
    kq::TextFileReader reader(5);
    kq::platform::FileError error;
    ASSERT_TRUE(reader.Open(tmp.At(u"t.txt"), kq::kCodePageAnsi, error));
    kq::wchar* units = nullptr;
    ASSERT_GT(reader.Next(units), 0);
    const int64_t point = reader.Tell();
    std::u16string rest = ReadAll(reader);
    ASSERT_TRUE(reader.Seek(point));
    EXPECT_EQ(ReadAll(reader), rest);
}

TEST(TextFileReader, MissingFileOrFolderIsRefusedWithTheReason) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    kq::TextFileReader reader;
    kq::platform::FileError error = kq::platform::kFileOk;
    EXPECT_FALSE(reader.Open(tmp.At(u"none.txt"), kq::kCodePageAnsi, error));
    EXPECT_EQ(error, kq::platform::kFileNotFound);
    EXPECT_FALSE(reader.Open(tmp.At(), kq::kCodePageAnsi, error));
    kq::wchar* units = nullptr;
    EXPECT_EQ(reader.Next(units), 0);
    // Opened as listed, the open itself tells.
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    error = kq::platform::kFileOk;
    EXPECT_FALSE(reader.OpenListed(tmp.At(u"none.txt"), kq::kCodePageAnsi, error));
    EXPECT_EQ(error, kq::platform::kFileNotFound);
    error = kq::platform::kFileOk;
    EXPECT_FALSE(reader.OpenListed(tmp.At(u"sub"), kq::kCodePageAnsi, error));
    EXPECT_NE(error, kq::platform::kFileOk);
    EXPECT_EQ(reader.Next(units), 0);
    EXPECT_EQ(reader.GetInfo(), nullptr);
}

// What the open tells of the file: its size and last write time, as the
// system tells them by the path.
TEST(TextFileReader, OpenFileTellsItsSizeAndTime) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    ASSERT_TRUE(tmp.Write(u"t.txt", "\xEF\xBB\xBF" "one\r\ntwo\r\n"));
    kq::TextFileReader reader;
    kq::platform::FileError error;
    ASSERT_TRUE(reader.OpenListed(tmp.At(u"t.txt"), kq::kCodePageAnsi, error));
    ASSERT_NE(reader.GetInfo(), nullptr);
    kq::platform::FileInfo byPath;
    ASSERT_TRUE(kq::platform::GetFileInfo(Str::WideCopy(tmp.At(u"t.txt")).GetWide(), byPath));
    EXPECT_EQ(reader.GetInfo()->size, 13u);
    EXPECT_EQ(reader.GetInfo()->size, byPath.size);
    EXPECT_EQ(reader.GetInfo()->lastWrite, byPath.lastWrite);
    // The whole file in one block: the first block ends the text.
    kq::wchar* units = nullptr;
    EXPECT_EQ(reader.Next(units), 10);
    EXPECT_TRUE(reader.AtEnd());
}

} // namespace
