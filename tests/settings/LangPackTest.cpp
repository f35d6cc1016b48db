// The four built-in language packs, read the way the program reads them: as
// resources of type "LANGFILE" through the INI document. Every key the
// program looks up must be in every pack, messages must take the arguments
// their callers pass, and the default rule set must be complete and the same
// wherever it is not translated.
#include "core/Str.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kq;
using kqtest::U8;

namespace {

const wchar* const kPackNames[] = {u"EN-US", u"JA-JP", u"ZH-CN", u"ZH-TW"};
const int kPackCount = 4;
// The system code page each pack is written for: the narrow program shows a
// pack's texts in that page. EN-US is the fallback on every system, so it
// must stay plain ASCII.
const int kPackCodePages[] = {0, 932, 936, 950};

std::vector<Str> Pieces(const Str& text, const wchar* separator) {
    Str* pieces = nullptr;
    int n = text.Split(separator, pieces);
    std::vector<Str> out;
    for (int i = 0; i < n; i++)
        out.push_back(pieces[i]);
    delete[] pieces;
    return out;
}

// The conversions of a printf-style format, one letter each ("%-5.2d" gives
// "d"); "%%" is a literal percent. A stray "%" in a translated text shows up
// as an extra conversion here, as it would read an argument nobody passes.
std::string Conversions(const Str& format) {
    Str f(kCodePageUtf16, format);
    std::string out;
    const int n = f.GetLength();
    for (int i = 0; i < n; i++) {
        if (f.GetAt(i) != '%')
            continue;
        if (++i >= n) {
            out += '?';
            break;
        }
        if (f.GetAt(i) == '%')
            continue;
        auto isPart = [](int c) {
            return c == '-' || c == '+' || c == ' ' || c == '#' || c == '.' || (c >= '0' && c <= '9') || c == 'h' ||
                   c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
        };
        while (i < n && isPart(f.GetAt(i)))
            i++;
        int c = i < n ? f.GetAt(i) : '?';
        out += (c > ' ' && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    return out;
}

struct Pack {
    Str name;
    Str raw; // the resource's bytes, UTF-8
    IniDoc doc;
    int entries = -1;
};

// Messages and framework texts with the conversions their callers fill in,
// in the callers' argument order.
struct Message {
    const wchar* key;
    const char* args;
};
const Message kMessages[] = {
    {u"S_MsgBox_Title_Info", ""},
    {u"S_MsgBox_Title_Question", ""},
    {u"S_MsgBox_Title_Warning", ""},
    {u"S_MsgBox_Title_Critical", ""},
    {u"S_Dialog_OK", ""},
    {u"S_Dialog_Cancel", ""},
    {u"S_AboutDlg_Title", ""},
    {u"S_Cancel_Title", ""},
    {u"S_Cancel_CancelText", ""},
    {u"S_Cancel_CancelingText", ""},
    {u"S_Cancel_StartMsg", ""},
    {u"S_Cancel_CancelMsg", ""},
    {u"S_Cancel_AlreadyRunMsg", ""},
    // the counting run
    {u"U_NoInput", ""},
    {u"U_NoDir", "s"}, // folder
    {u"U_NoHtmlExcel", ""},
    {u"U_NoHtml", ""},
    {u"U_NoExcel", ""},
    {u"U_NoChkFType", ""},
    {u"U_NoTemp", ""},
    {u"U_NoTGroup", ""},
    {u"U_NoTName", ""},
    {u"U_NoTExt", ""},
    {u"U_NoTTotal", ""},
    {u"U_NotValidLang", "ss"}, // extension, language name
    {u"U_ErrCreateHtml", ""},
    {u"U_ErrCreateExcel", ""},
    {u"U_ErrWriteReport", "s"}, // report path
    {u"U_GroupByGroup", ""},
    {u"U_GroupByLang", ""},
    {u"U_GroupByExt", ""},
    {u"U_GroupAll", ""},
    {u"U_RunEnd", "dd"}, // files met, files counted
    {u"U_Canceled", ""},
    {u"U_RunCounts", "dd"},   // files met, files counted, after a cancel
    {u"U_RunNotRead", "d"},   // files that could not be read
    {u"U_FileNotRead", "s"},  // file path
    {u"U_DirNotRead", "s"},   // folder path
    {u"U_RunDirNotRead", "d"}, // folders that could not be listed
    {u"U_SameReport", "s"},   // report path
    {u"U_ReportDevice", "s"}, // report path
    {u"U_NoJson", ""},
    {u"U_ErrCreateJson", ""},
    {u"U_SameReportJson", "s"}, // report path
    {u"U_NotDir", "s"},       // folder path
    // main page
    {u"U_DirExist", ""},
    {u"U_NoSel", ""},
    {u"U_IfTDel", ""},
    {u"U_IfTyDel", ""},
    {u"U_IfLoadCfg", ""},
    {u"U_IfLoadDef", ""},
    // file type and language dialog
    {u"U_LNoSel", ""},
    {u"U_LNoGroup", ""},
    {u"U_IfLSet", ""},
    {u"U_LNoName", ""},
    {u"U_LNameExist", ""},
    {u"U_IfLNew", ""},
    {u"U_IfLDel", ""},
    {u"U_NoExt", ""},
    {u"U_ExistExt", ""},
    {u"U_IfFTNew", ""},
    {u"U_FTNoSel", ""},
    {u"U_NoLang", ""},
    {u"U_IfFTReplace", ""},
    // template dialog
    {u"U_TNoSel", ""},
    {u"U_TNoInfo", ""},
    {u"U_TNoTitle", ""},
    {u"U_TNoBody", ""},
    {u"U_IfTReplace", ""},
    {u"U_IfTNew", ""},
    // options page and about box
    {u"U_OptionOK", ""},
    {u"U_CopyRight", ""},
    {u"U_CopyRightTitle", ""},
};

// Control texts under their key paths below "Lang". kText: the caption;
// kTips: the tip; kNoText: the pack must not give a caption, because it would
// replace what the program puts there (a default path, list contents) or
// squeeze a caption into a box sized for none. A count n > 0 stands for the
// controls numbered 1..n, "%d" in the path.
enum { kText = 1, kTips = 2, kNoText = 4 };
struct Control {
    const wchar* path;
    int keys;
    int count;
};
const Control kControls[] = {
    // main window: menus, tool bars, status bar, tab pages
    {u"mainMenu.menuFile", kText | kTips, 0},
    {u"mainMenu.menuFile.menuMinWin", kText | kTips, 0},
    {u"mainMenu.menuFile.menuExit", kText | kTips, 0},
    {u"mainMenu.menuEdit", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuUnDo", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuReDo", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuCut", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuCopy", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuPaste", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuDel", kText | kTips, 0},
    {u"mainMenu.menuEdit.menuSelAll", kText | kTips, 0},
    {u"mainMenu.menuView", kText | kTips, 0},
    {u"mainMenu.menuView.menuToolBar", kText | kTips, 0},
    {u"mainMenu.menuView.menuToolBar.menuCommTool", kText | kTips, 0},
    {u"mainMenu.menuView.menuToolBar.menuEditTool", kText | kTips, 0},
    {u"mainMenu.menuView.menuToolBar.menuFixTools", kText | kTips, 0},
    {u"mainMenu.menuView.menuStatusBar", kText | kTips, 0},
    {u"mainMenu.menuView.menuTips", kText | kTips, 0},
    {u"mainMenu.menuHelp", kText | kTips, 0},
    {u"mainMenu.menuHelp.menuAbout", kText | kTips, 0},
    {u"commTool", kText | kTips, 0},
    {u"commTool.toolOnTop", kText | kTips, 0},
    {u"editTool", kText | kTips, 0},
    // icon-only tool items
    {u"editTool.toolCopy", kTips | kNoText, 0},
    {u"editTool.toolCut", kTips | kNoText, 0},
    {u"editTool.toolPaste", kTips | kNoText, 0},
    {u"statusbar.Default", kText, 0},
    {u"mainPage", kText | kTips, 0},
    {u"pageOption", kText | kTips, 0},
    // main page
    {u"mainPage.labDirs", kText | kTips, 0},
    {u"mainPage.lstDirs", kTips | kNoText, 0},
    {u"mainPage.btnDirsAdd", kText | kTips, 0},
    {u"mainPage.btnDirsDel", kText | kTips, 0},
    {u"mainPage.labHtml", kText | kTips, 0},
    {u"mainPage.editHtml", kTips | kNoText, 0},
    {u"mainPage.chkHtml", kText | kTips, 0},
    {u"mainPage.labExcel", kText | kTips, 0},
    {u"mainPage.editExcel", kTips | kNoText, 0},
    {u"mainPage.chkExcel", kText | kTips, 0},
    {u"mainPage.labTemp", kText | kTips, 0},
    {u"mainPage.comboTemp", kTips | kNoText, 0},
    {u"mainPage.btnTAdd", kText | kTips, 0},
    {u"mainPage.btnTDel", kText | kTips, 0},
    {u"mainPage.labTInfo", kText | kTips, 0},
    {u"mainPage.labTGroup", kText | kTips, 0},
    {u"mainPage.comboTGroup", kTips | kNoText, 0},
    {u"mainPage.chkTGroup", kTips | kNoText, 0},
    {u"mainPage.labTName", kText | kTips, 0},
    {u"mainPage.comboTName", kTips | kNoText, 0},
    {u"mainPage.chkTName", kTips | kNoText, 0},
    {u"mainPage.labTExt", kText | kTips, 0},
    {u"mainPage.comboTExt", kTips | kNoText, 0},
    {u"mainPage.chkTExt", kTips | kNoText, 0},
    {u"mainPage.labTTotal", kText | kTips, 0},
    {u"mainPage.comboTTotal", kTips | kNoText, 0},
    {u"mainPage.chkTTotal", kTips | kNoText, 0},
    {u"mainPage.btnRun", kText | kTips, 0},
    {u"mainPage.btnCfgSave", kText | kTips, 0},
    {u"mainPage.btnCfgLoad", kText | kTips, 0},
    {u"mainPage.btnCfgSys", kText | kTips, 0},
    {u"mainPage.labTypes", kText | kTips, 0},
    {u"mainPage.clstFType", kTips | kNoText, 0},
    {u"mainPage.btnTyAdd", kText | kTips, 0},
    {u"mainPage.btnTyDel", kText | kTips, 0},
    {u"mainPage.btnSort1", kText | kTips, 0},
    {u"mainPage.btnSort2", kText | kTips, 0},
    // options page; the version-info panel reads its own three keys
    {u"pageOption.labLang", kText | kTips, 0},
    {u"pageOption.comboLang", kTips | kNoText, 0},
    {u"pageOption.btnOK", kText | kTips, 0},
    {u"VerInfo", kText, 0},
    {u"VerInfo.Remove", kText, 0},
    {u"VerInfo.Show", kText, 0},
    // file type and language dialog
    {u"FType", kText, 0},
    {u"FType.labExt", kText | kTips, 0},
    {u"FType.comExt", kTips | kNoText, 0},
    {u"FType.labLType", kText | kTips, 0},
    {u"FType.comLType", kTips | kNoText, 0},
    {u"FType.labInfo", kText | kTips, 0},
    {u"FType.editInfo", kTips | kNoText, 0},
    {u"FType.grpComt", kText | kTips, 0},
    {u"FType.grpComt.labT%d", kText | kTips, 3},
    {u"FType.grpComt.lab%d", kText | kTips, 5},
    {u"FType.grpComt.editS%d", kTips | kNoText, 5},
    {u"FType.grpComt.editE%d", kTips | kNoText, 5},
    {u"FType.grpComt.com%d", kTips | kNoText, 5},
    {u"FType.grpComt.chk%d", kTips | kNoText, 5},
    {u"FType.grpComt.labInfo", kText, 0},
    {u"FType.grpLang", kText | kTips, 0},
    {u"FType.grpLang.labName", kText | kTips, 0},
    {u"FType.grpLang.comName", kTips | kNoText, 0},
    {u"FType.grpLang.btnLGet", kText | kTips, 0},
    {u"FType.grpLang.btnLSet", kText | kTips, 0},
    {u"FType.grpLang.btnLNew", kText | kTips, 0},
    {u"FType.grpLang.btnLDel", kText | kTips, 0},
    {u"FType.grpLang.labGroup", kText | kTips, 0},
    {u"FType.grpLang.comGroup", kTips | kNoText, 0},
    {u"FType.grpLang.labInfo", kText | kTips, 0},
    {u"FType.grpLang.editLang", kTips | kNoText, 0},
    {u"FType.grpLang.labComt", kText | kTips, 0},
    {u"FType.grpLang.labS%d", kText | kTips, 4},
    {u"FType.grpLang.editS%d", kTips | kNoText, 4},
    {u"FType.grpLang.labE%d", kText | kTips, 4},
    {u"FType.grpLang.editE%d", kTips | kNoText, 4},
    {u"FType.grpLang.chkQ%d", kText | kTips, 3},
    {u"FType.btnUpdate", kText | kTips, 0},
    {u"FType.btnNew", kText | kTips, 0},
    {u"FType.btnCancel", kText | kTips, 0},
    // template dialog
    {u"Temp", kText, 0},
    {u"Temp.labTemp", kText | kTips, 0},
    {u"Temp.comTemp", kTips | kNoText, 0},
    {u"Temp.btnTitle", kText | kTips, 0},
    {u"Temp.btnBody", kText | kTips, 0},
    {u"Temp.labInfo", kText | kTips, 0},
    {u"Temp.editInfo", kTips | kNoText, 0},
    {u"Temp.labTitle", kText | kTips, 0},
    {u"Temp.labBody", kText | kTips, 0},
    {u"Temp.editTitle", kTips | kNoText, 0},
    {u"Temp.editBody", kTips | kNoText, 0},
    {u"Temp.btnOK", kText | kTips, 0},
    {u"Temp.btnCancel", kText | kTips, 0},
};

std::vector<Str> ControlPaths(const Control& c) {
    std::vector<Str> paths;
    if (c.count == 0)
        paths.push_back(Str::FromWide(c.path));
    for (int i = 1; i <= c.count; i++)
        paths.push_back(Str::Formatted(c.path, i));
    return paths;
}

// Record fields of a [Config] value: records end with ";\t", fields with ",\t".
std::vector<std::vector<Str>> Records(const Str& value) {
    std::vector<std::vector<Str>> out;
    for (const Str& r : Pieces(value, u";\t"))
        out.push_back(Pieces(r, u",\t"));
    return out;
}

class LangPack : public ::testing::Test {
protected:
    static Pack* sPacks;

    static void SetUpTestSuite() {
        sPacks = new Pack[kPackCount];
        for (int i = 0; i < kPackCount; i++) {
            Pack& p = sPacks[i];
            p.name = Str::FromWide(kPackNames[i]);
            p.raw = Str(kCodePageUtf8, 0);
            Util::readRes(p.raw, p.name, Str::FromWide(u"LANGFILE"), kCodePageUtf8);
            // as the configuration store holds its language document
            p.doc.SetIgnoreCase(true);
            p.doc.SetShowNotFound(true);
            p.entries = p.doc.LoadResource(p.name, Str::FromWide(u"LANGFILE"), kCodePageUtf8, true);
        }
    }
    static void TearDownTestSuite() {
        delete[] sPacks;
        sPacks = nullptr;
    }

    static Str Lang(const Str& key) { return Str::FromWide(u"Lang.") + key; }
};
Pack* LangPack::sPacks = nullptr;

TEST_F(LangPack, EveryPackLoadsFromTheProgramsResources) {
    for (int i = 0; i < kPackCount; i++) {
        const Pack& p = sPacks[i];
        SCOPED_TRACE(U8(p.name));
        EXPECT_GT(p.entries, 0);
        EXPECT_GT(p.raw.GetLength(), 0);
        // resource names match without regard to case: LoadLang asks for "en-US"
        Str lower(kCodePageUtf16, p.name);
        lower.ToLower();
        IniDoc byLowerName;
        EXPECT_EQ(byLowerName.LoadResource(lower, Str::FromWide(u"LANGFILE"), kCodePageUtf8, true), p.entries);
    }
}

TEST_F(LangPack, LangNameOpensTheLangSection) {
    for (int i = 0; i < kPackCount; i++) {
        const Pack& p = sPacks[i];
        SCOPED_TRACE(U8(p.name));
        // The options page finds a pack's name in its first 128 bytes only.
        Str head(p.raw, 0, p.raw.GetLength() < 128 ? p.raw.GetLength() : 128);
        Str name = ReadIniValue(Str::FromWide(u"Lang"), Str::FromWide(u"LangName"), head, true);
        EXPECT_FALSE(name.IsNull());
        EXPECT_FALSE(name.IsEmpty());
        EXPECT_EQ(U8(name), U8(p.doc.Get(Str::FromWide(u"Lang.LangName"))));
        // and it is the section's first entry
        std::vector<Str> lines = Pieces(Str(kCodePageUtf16, p.raw), u"\n");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_TRUE(lines[0].StartsWith(Str::FromWide(u"[Lang]")));
        size_t first = 1;
        while (first < lines.size() && (lines[first].StartsWith(Str::FromWide(u";")) || lines[first].StartsWith(Str::FromWide(u"#"))))
            first++;
        ASSERT_LT(first, lines.size());
        EXPECT_TRUE(lines[first].StartsWith(Str::FromWide(u"LangName="))) << U8(lines[first]);
    }
}

TEST_F(LangPack, MessagesTakeTheArgumentsTheirCallersPass) {
    for (int i = 0; i < kPackCount; i++) {
        const Pack& p = sPacks[i];
        for (const Message& m : kMessages) {
            Str key = Lang(Str::FromWide(m.key));
            SCOPED_TRACE(U8(p.name) + " " + U8(key));
            ASSERT_TRUE(p.doc.ContainsKey(key));
            EXPECT_FALSE(p.doc.Get(key).IsEmpty());
            EXPECT_EQ(Conversions(p.doc.Get(key)), m.args) << U8(p.doc.Get(key));
        }
    }
}

// Messages no caller formats today still must not differ between packs: a
// pack that adds a conversion would read an argument the others never need.
TEST_F(LangPack, EveryMessageHasTheSameConversionsInEveryPack) {
    IniMap& en = sPacks[0].doc.GetMap();
    for (int k = 0; k < en.GetCount(); k++) {
        const Str& key = en.GetKey(k);
        if (!key.StartsWith(Str::FromWide(u"Lang.U_"), true) && !key.StartsWith(Str::FromWide(u"Lang.S_"), true))
            continue;
        for (int i = 1; i < kPackCount; i++) {
            SCOPED_TRACE(U8(sPacks[i].name) + " " + U8(key));
            EXPECT_EQ(Conversions(sPacks[i].doc.Get(key)), Conversions(en.GetValue(k)));
        }
    }
}

TEST_F(LangPack, EveryControlHasItsTexts) {
    for (int i = 0; i < kPackCount; i++) {
        const Pack& p = sPacks[i];
        for (const Control& c : kControls) {
            for (const Str& path : ControlPaths(c)) {
                Str key = Lang(path);
                SCOPED_TRACE(U8(p.name) + " " + U8(key));
                if (c.keys & kText) {
                    EXPECT_TRUE(p.doc.ContainsKey(key));
                    EXPECT_FALSE(p.doc.Get(key).IsEmpty());
                }
                if (c.keys & kNoText) {
                    EXPECT_FALSE(p.doc.ContainsKey(key));
                }
                if (c.keys & kTips) {
                    EXPECT_TRUE(p.doc.ContainsKey(key + Str::FromWide(u"Tips")));
                    EXPECT_FALSE(p.doc.Get(key + Str::FromWide(u"Tips")).IsEmpty());
                }
            }
        }
    }
}

// A text one translation forgot falls back to nothing (a control keeps its
// old caption, a message shows "[NOFOUND]"), so the packs must hold the same
// keys, tips and extended tips included.
TEST_F(LangPack, AllPacksHoldTheSameKeys) {
    IniMap& en = sPacks[0].doc.GetMap();
    for (int i = 1; i < kPackCount; i++) {
        IniMap& other = sPacks[i].doc.GetMap();
        SCOPED_TRACE(U8(sPacks[i].name));
        for (int k = 0; k < en.GetCount(); k++)
            EXPECT_TRUE(sPacks[i].doc.ContainsKey(en.GetKey(k))) << "missing " << U8(en.GetKey(k));
        for (int k = 0; k < other.GetCount(); k++)
            EXPECT_TRUE(sPacks[0].doc.ContainsKey(other.GetKey(k))) << "only here: " << U8(other.GetKey(k));
    }
}

TEST_F(LangPack, DefaultFileTypesAndLanguagesAreTheSameInEveryPack) {
    const wchar* const shared[] = {u"Config.FileType",    u"Config.Language",    u"Config.Temp.Index",
                                   u"Config.TGroup.Index", u"Config.TName.Index", u"Config.TExt.Index",
                                   u"Config.TTotal.Index", u"Config.TGroup.Check", u"Config.TName.Check",
                                   u"Config.TExt.Check",  u"Config.TTotal.Check"};
    for (const wchar* key : shared) {
        Str en = sPacks[0].doc.Get(Str::FromWide(key));
        EXPECT_TRUE(sPacks[0].doc.ContainsKey(Str::FromWide(key))) << U8(Str::FromWide(key));
        for (int i = 1; i < kPackCount; i++)
            EXPECT_TRUE(sPacks[i].doc.Get(Str::FromWide(key)).Equals(en)) << U8(sPacks[i].name) << " " << U8(Str::FromWide(key));
    }
}

// Records that do not have their exact field count are skipped when the rule
// set loads, and a file type whose language is missing stops every run, so a
// slip in a default shows up only on a user's machine.
TEST_F(LangPack, DefaultRuleSetIsComplete) {
    for (int i = 0; i < kPackCount; i++) {
        const IniDoc& doc = sPacks[i].doc;
        SCOPED_TRACE(U8(sPacks[i].name));

        std::vector<std::vector<Str>> languages = Records(doc.Get(Str::FromWide(u"Config.Language")));
        EXPECT_FALSE(languages.empty());
        for (const std::vector<Str>& r : languages)
            EXPECT_EQ(r.size(), 17u) << U8(r.empty() ? Str() : r[0]);
        auto defined = [&](const Str& name) {
            for (const std::vector<Str>& r : languages)
                if (!r.empty() && r[0].Equals(name, true))
                    return true;
            return false;
        };

        std::vector<std::vector<Str>> types = Records(doc.Get(Str::FromWide(u"Config.FileType")));
        EXPECT_FALSE(types.empty());
        for (const std::vector<Str>& r : types) {
            ASSERT_EQ(r.size(), 27u) << U8(r.empty() ? Str() : r[0]);
            EXPECT_TRUE(defined(r[1])) << U8(r[0]) << " main language " << U8(r[1]);
            for (int slot = 0; slot < 5; slot++) {
                const Str& start = r[3 + 4 * slot];
                const Str& end = r[4 + 4 * slot];
                if (!start.IsEmpty() && !end.IsEmpty()) {
                    EXPECT_TRUE(defined(r[5 + 4 * slot])) << U8(r[0]) << " slot " << slot + 1;
                }
            }
            EXPECT_EQ(U8(r[23]), "1") << U8(r[0]) << " is not checked";
        }

        std::vector<std::vector<Str>> templates = Records(doc.Get(Str::FromWide(u"Config.Template")));
        for (const std::vector<Str>& r : templates) {
            ASSERT_EQ(r.size(), 3u) << U8(r.empty() ? Str() : r[0]);
            // title line n heads the column of body line n
            EXPECT_EQ(Pieces(r[1], u":\t").size(), Pieces(r[2], u":\t").size()) << U8(r[0]);
            EXPECT_FALSE(r[2].IsEmpty()) << U8(r[0]);
        }
        const wchar* const indexes[] = {u"Config.Temp.Index", u"Config.TGroup.Index", u"Config.TName.Index",
                                        u"Config.TExt.Index", u"Config.TTotal.Index"};
        for (const wchar* key : indexes) {
            int index = doc.GetInt(Str::FromWide(key), -1);
            EXPECT_GE(index, 0) << U8(Str::FromWide(key));
            EXPECT_LT(index, static_cast<int>(templates.size())) << U8(Str::FromWide(key));
        }

        std::vector<std::vector<Str>> vars = Records(doc.Get(Str::FromWide(u"Config.TempTemp")));
        EXPECT_FALSE(vars.empty());
        for (const std::vector<Str>& r : vars) {
            ASSERT_EQ(r.size(), 2u) << U8(r.empty() ? Str() : r[0]);
            // the template dialog lists "caption, placeholder" and splits at the first ", "
            EXPECT_LT(r[0].IndexOf(Str::FromWide(u", ")), 0) << U8(r[0]);
            EXPECT_TRUE(r[1].StartsWith(Str::FromWide(u"[")) && r[1].EndsWith(Str::FromWide(u"]"))) << U8(r[1]);
        }
    }
}

TEST_F(LangPack, TextsFitTheCodePageOfTheirSystem) {
    for (int i = 0; i < kPackCount; i++) {
        IniMap& map = sPacks[i].doc.GetMap();
        SCOPED_TRACE(U8(sPacks[i].name));
        for (int k = 0; k < map.GetCount(); k++) {
            Str value(kCodePageUtf16, map.GetValue(k));
            if (kPackCodePages[i] == 0) {
                for (int u = 0; u < value.GetLength(); u++)
                    ASSERT_LT(value.GetAt(u), 0x80) << U8(map.GetKey(k)) << ": " << U8(value);
                continue;
            }
            Str there(value);
            EXPECT_TRUE(there.ConvertTo(kPackCodePages[i]));
            there.ConvertTo(kCodePageUtf16);
            EXPECT_TRUE(there.Equals(value)) << U8(map.GetKey(k)) << ": " << U8(value);
        }
    }
}

} // namespace
