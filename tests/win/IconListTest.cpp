/*
 * Builds small icons in memory, hands them to an icon list and reads the pixels back to check the
 * dark and grey variants, resizing, failed lookups and icons from resources. MakeIcon and ReadIcon
 * share one bitmap layout through Info32, so pixel i written is pixel i read. The last tests check
 * that a control passes its icon on to its window class and that the process-wide painter can be
 * replaced.
 */
#include "win/IconList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/App.h"
#include "win/Control.h"
#include "win/Painter.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;

namespace {

struct Pixel {
    unsigned char r, g, b, a;
};

BITMAPINFO Info32(int w, int h) {
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof(bi));
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory; with a positive one the rows would run
    // from the bottom up.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// A w x h icon whose pixels cycle through the given colours (fully opaque).
HICON MakeIcon(int w, int h, const std::vector<Pixel>& colours) {
    BITMAPINFO bi = Info32(w, h);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    unsigned char* p = static_cast<unsigned char*>(bits);
    for (int i = 0; i < w * h; ++i) {
        const Pixel& c = colours[i % colours.size()];
        // A 32-bit bitmap stores blue first, so the order is turned round here and back again in
        // ReadIcon.
        p[i * 4] = c.b;
        p[i * 4 + 1] = c.g;
        p[i * 4 + 2] = c.r;
        p[i * 4 + 3] = 255;
    }
    // Rows of the one-bit mask are padded to 16 bits: a width of 16 takes 2 bytes a row, a width
    // of 17 takes 4.
    std::vector<unsigned char> maskBits(((w + 15) / 16) * 2 * h, 0);  // all opaque
    HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
    ICONINFO ii = {TRUE, static_cast<DWORD>(w / 2), static_cast<DWORD>(h / 2), mask, colour};
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps into the icon, so these two are still ours to delete.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

// The icon's colour pixels and size, read back through the system.
std::vector<Pixel> ReadIcon(HICON icon, int* w = nullptr, int* h = nullptr) {
    std::vector<Pixel> out;
    ICONINFO ii;
    // On failure the result is empty and the sizes are left untouched, which is why callers set w
    // and h to 0 first.
    if (!GetIconInfo(icon, &ii)) return out;
    BITMAP bm;
    GetObject(ii.hbmColor, sizeof(bm), &bm);
    if (w) *w = bm.bmWidth;
    if (h) *h = bm.bmHeight;
    BITMAPINFO bi = Info32(bm.bmWidth, bm.bmHeight);
    std::vector<unsigned char> px(bm.bmWidth * bm.bmHeight * 4);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, ii.hbmColor, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (size_t i = 0; i < px.size(); i += 4) out.push_back(Pixel{px[i + 2], px[i + 1], px[i], px[i + 3]});
    // GetIconInfo makes new bitmaps for the caller; without these calls each read would leak two
    // of them.
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return out;
}

// The order matters: the spot checks on pixels 0 and 1 rely on the first two entries. White and
// black test the ends of the range. With five colours, pixel 5 has the first one again.
const std::vector<Pixel> kColours = {
    {200, 100, 50, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {1, 128, 254, 255}, {37, 211, 90, 255},
};

} // namespace

TEST(IconList, DarkAndGreyVariantsFollowTheirFormulas) {
    IconList list;
    list.Add(7, MakeIcon(16, 16, kColours));
    HICON dark = list.Get(7, kIconDark);
    HICON grey = list.Get(7, kIconGrey);
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(list.Get(7, kIconDark), dark) << "a variant is made once and kept";
    std::vector<Pixel> n = ReadIcon(list.Get(7)), d = ReadIcon(dark), g = ReadIcon(grey);
    ASSERT_EQ(n.size(), 256u);
    ASSERT_EQ(d.size(), n.size());
    ASSERT_EQ(g.size(), n.size());
    for (size_t i = 0; i < n.size(); ++i) {
        const Pixel& c = n[i];
        SCOPED_TRACE(testing::Message() << "pixel " << i << " = " << int(c.r) << "," << int(c.g) << "," << int(c.b));
        // MulDiv rounds to the nearest whole number: a red value of 1 gives 205 / 255 = 0.8 and so
        // 1, where plain integer division would give 0.
        EXPECT_EQ(d[i].r, MulDiv(c.r, 205, 255));
        EXPECT_EQ(d[i].g, MulDiv(c.g, 205, 255));
        EXPECT_EQ(d[i].b, MulDiv(c.b, 205, 255));
        // The division cuts the fraction off: 1, 128, 254 gives 104391 / 1000 = 104.
        int y = static_cast<int>((299 * c.r + 587 * c.g + 114 * c.b) / 1000);
        EXPECT_EQ(g[i].r, y);
        EXPECT_EQ(g[i].g, y);
        EXPECT_EQ(g[i].b, y);
        EXPECT_EQ(d[i].a, c.a) << "the alpha channel is kept";
    }
    // spot values worked out by hand
    EXPECT_EQ(d[0].r, 161);  // 200 * 205 / 255 = 160.8, rounded
    EXPECT_EQ(g[0].r, 124);  // 59.8 + 58.7 + 5.7 = 124.2
    EXPECT_EQ(g[1].r, 255);  // white stays white
}

TEST(IconList, LookupsOutsideTheListGiveNone) {
    IconList list;
    list.Add(3, MakeIcon(16, 16, kColours));
    EXPECT_EQ(list.Get(4), nullptr);
    // Number 3 is in the list, but 0 and 4 are not variants, so these fail for another reason than
    // the line before.
    EXPECT_EQ(list.Get(3, 0), nullptr);
    EXPECT_EQ(list.Get(3, 4), nullptr);
    EXPECT_NE(list.Get(3, kIconNormal), nullptr);
    EXPECT_FALSE(list.AddResource(9999)) << "no such resource";
    EXPECT_FALSE(list.Contains(9999));
}

TEST(IconList, SizeAppliesToAddedAndHeldIconsOfEveryVariant) {
    IconList list(16, 16);
    list.Add(1, MakeIcon(32, 32, kColours));
    int w = 0, h = 0;
    ReadIcon(list.Get(1), &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // Makes the grey variant exist before the resize. If SetSize left finished variants alone, the
    // one read below would still be 16 wide.
    list.Get(1, kIconGrey);
    list.SetSize(24, 24);
    ReadIcon(list.Get(1), &w, &h);
    EXPECT_EQ(w, 24);
    ReadIcon(list.Get(1, kIconGrey), &w, &h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 24);
}

// The program's own icons are compiled into the program in both sizes.
TEST(IconList, ProgramIconsLoadFromTheResourcesInBothSizes) {
    const int numbers[] = {101, 102, 103, 104, 105, 110, 121, 122};
    for (int size : {16, 32}) {
        IconList list(size, size);
        for (int n : numbers) {
            SCOPED_TRACE(testing::Message() << "icon " << n << " at " << size);
            ASSERT_TRUE(list.AddResource(n));
            int w = 0, h = 0;
            std::vector<Pixel> px = ReadIcon(list.Get(n), &w, &h);
            EXPECT_EQ(w, size);
            EXPECT_EQ(h, size);
            int opaque = 0;
            for (const Pixel& p : px) opaque += p.a > 128;
            // More than an eighth of the pixels must be mostly opaque: over 32 of 256 at size 16,
            // over 128 of 1024 at size 32. An icon that loads but is blank fails here.
            EXPECT_GT(opaque, size * size / 8) << "the icon draws something";
        }
    }
}

TEST(IconList, AControlWithAnIconGivesItToItsWindowClass) {
    IconList list(32, 32);
    ASSERT_TRUE(list.AddResource(101));
    Control c;
    // Icons belong to the window class and not to the single window, so the control gets a class
    // name of its own and the image is set before the window is made.
    c.SetWindowClass(u"kqIconListTestClass");
    c.SetStyle(WS_POPUP);
    c.SetVisible(false);
    c.SetImage(&list, 101);
    EXPECT_EQ(c.GetIcon(kIconNormal), list.Get(101));
    EXPECT_EQ(c.GetIcon(kIconGrey), list.Get(101, kIconGrey));
    c.CreateHandle();
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtr(c.GetHandle(), GCLP_HICON)), nullptr);
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtr(c.GetHandle(), GCLP_HICONSM)), nullptr);
    c.Dispose();
    Control none;
    EXPECT_EQ(none.GetIcon(kIconNormal), nullptr);
}

TEST(Painter, IsOneProcessWideObjectThatCanBeReplaced) {
    Painter* first = App::GetPainter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(App::GetPainter(), first);
    EXPECT_NE(first->GetMenuFont(), nullptr);
    EXPECT_EQ(first->GetMenuFont(), first->GetMenuFont());
    struct Own : Painter {};
    Own* own = new Own();
    App::SetPainter(own);
    EXPECT_EQ(App::GetPainter(), own);
    // Puts a plain painter back, so that later tests in the same process do not go on using the
    // local type.
    App::SetPainter(new Painter());
}
