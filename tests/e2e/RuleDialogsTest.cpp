// The file-type and template dialogs reached from the main window as a user
// reaches them: file types and languages made and deleted, what a count then
// reports, a new template in the report, and the keys that end the dialogs.
#include "tests/e2e/support/ProgramTest.h"

#include <algorithm>

using namespace kq::drive;
using namespace kq::e2e;

namespace {

// OpenFType and OpenTemp find their dialogs by these English captions, so both helpers work while
// the program shows its English texts. The language test leaves them alone after its switch.
const wchar_t kFTypeCaption[] = L"File Types and Languages";
const wchar_t kTempCaption[] = L"Template";
const wchar_t kAddEditJa[] = L"\u8FFD\u52A0/\u7DE8\u96C6...";  // the Japanese "Add/Edit..."

// Places of the dialogs' controls in their client areas.
struct Place {
    // The window class is looked up together with the position, so a control of another class at
    // the same place does not match.
    const wchar_t* cls;
    int x, y;
};
const Place kExt = {L"ComboBox", 65, 5}, kLType = {L"ComboBox", 210, 5}, kInfo = {L"Edit", 65, 27};
const Place kName = {L"ComboBox", 361, 20}, kGroup = {L"ComboBox", 361, 65};
const Place kLNew = {L"Button", 409, 43}, kLDel = {L"Button", 453, 43};
const Place kTypeNew = {L"Button", 140, 280}, kTypeCancel = {L"Button", 242, 280};
// Comment rows stand 23 pixels apart: row 0 is at y 130, row 1 at 153.
Place CommentStart(int j) { return {L"Edit", 361, 130 + 23 * j}; }
// The four Slot functions share one row height, so the same i gives the fields of one slot: slot 0
// lies at y 89, slot 4 at 89 + 80 = 169.
Place SlotStart(int i) { return {L"Edit", 22, 89 + 20 * i}; }
Place SlotEnd(int i) { return {L"Edit", 105, 89 + 20 * i}; }
Place SlotLang(int i) { return {L"ComboBox", 187, 89 + 20 * i}; }
Place SlotInto(int i) { return {L"Button", 289, 89 + 20 * i}; }
// The seven lists of languages: the main language, the name, the five slots.
const Place kLangLists[7] = {kLType, kName, SlotLang(0), SlotLang(1), SlotLang(2), SlotLang(3), SlotLang(4)};
const Place kTemplateVars = {L"ComboBox", 5, 25}, kTemplateName = {L"Edit", 85, 69};
const Place kTemplateTitle = {L"Edit", 5, 109}, kToBody = {L"Button", 127, 46}, kTemplateOK = {L"Button", 29, 249};

// The helpers open a dialog from the main page and then reach its controls by Place. Those that
// return a value record a failure with EXPECT and go on; Type and Press use ASSERT, which leaves
// the helper but not the test that called it. A test therefore needs its own check on what should
// follow.
class RuleDialogsTest : public ProgramTest {
protected:
    Window C(const Window& dialog, const Place& p) {
        // A missing control is a recorded failure, yet the empty window is still returned, so a
        // caller that goes on to use it should test it first.
        Window w = At(dialog, p.cls, p.x, p.y);
        EXPECT_TRUE(w) << "no " << Utf8(p.cls) << " at " << p.x << "," << p.y;
        return w;
    }
    // Opens the file-type dialog with the file-type list's Add/Edit button
    // (the lower of the two) and types the extension into its first field.
    Window OpenFType(const wchar_t* ext) {
        // Both buttons carry the same text and are told apart by their order: 0 belongs to the
        // main template, 1 to the file types.
        std::vector<Window> adds = AllOf(L"Button", L"Add/Edit...");
        EXPECT_EQ(2u, adds.size());
        // EXPECT does not stop the function, so without this return adds[1] could read past the
        // end of the vector.
        if (adds.size() != 2) return Window();
        EXPECT_TRUE(Input::Click(adds[1]));
        Window d = Wait(Match().Text(kFTypeCaption).Visible());
        // An empty string types nothing and leaves in the field what the dialog put there. The
        // pointer itself must not be null, as its first character is read here.
        if (d && *ext) {
            Window edit = EditOf(C(d, kExt));
            EXPECT_TRUE(edit) << "no extension field";
            if (edit) {
                EXPECT_TRUE(Input::TypeInto(edit, ext));
            }
        }
        return d;
    }
    // The template dialog, from the Add/Edit button beside the main template.
    Window OpenTemp() {
        std::vector<Window> adds = AllOf(L"Button", L"Add/Edit...");
        EXPECT_EQ(2u, adds.size());
        if (adds.size() != 2) return Window();
        EXPECT_TRUE(Input::Click(adds[0]));
        // The standard dialog class is asked for too, because a word as short as "Template" could
        // be the text of some other window.
        return Wait(Match().Text(kTempCaption).Class(L"#32770").Visible());
    }
    // Types into an edit field, or into the edit field of a combo box.
    void Type(const Window& dialog, const Place& p, const std::wstring& text) {
        Window w = C(dialog, p);
        // The text typed into a combo box belongs to the edit field inside it. The test of w comes
        // first so that a missing control goes on to the ASSERT below.
        if (w && w.ClassName() == L"ComboBox") w = EditOf(w);
        ASSERT_TRUE(w);
        ASSERT_TRUE(Input::TypeInto(w, text));
    }
    void Press(const Window& dialog, const Place& p) { ASSERT_TRUE(Input::Click(C(dialog, p))); }
    // The items of the seven language lists.
    std::vector<std::vector<std::wstring>> LanguageLists(const Window& dialog) {
        std::vector<std::vector<std::wstring>> all;
        // The order is that of kLangLists, so "list 0" in a failure is the main language, 1 the
        // name and 2 to 6 the slots.
        for (const Place& p : kLangLists) all.push_back(C(dialog, p).ComboItems());
        return all;
    }
    // A folder of its own with files of these names and contents.
    std::wstring Tree(const std::vector<std::pair<std::wstring, std::string>>& files) {
        const std::wstring folder = WorkFolder() + L"\\tree";
        // The result is not checked, since the folder may exist already; if it could not be made,
        // writing the files fails and is reported. A second call in one test adds to the same
        // folder.
        CreateDirectoryW(folder.c_str(), nullptr);
        for (const auto& f : files) EXPECT_TRUE(WriteFileBytes(folder + L"\\" + f.first, f.second));
        return folder;
    }
};

} // namespace

// The extension is typed in capitals, while the row and the rule file are searched for it in small
// letters. The second try types the same capitals, so it also shows that the comparison copes with
// the stored form.
TEST_F(RuleDialogsTest, ANewFileTypeIsAnUncheckedRowAndTheSameAgainIsRefused) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window d = OpenFType(L"JAVAX");
    ASSERT_TRUE(d);
    Shot(L"ftype-dialog");
    std::vector<Window> news = AllOf(L"Button", L"New");
    ASSERT_EQ(2u, news.size());  // the language's, then the file type's
    ASSERT_TRUE(Input::Click(news[1]));
    // Answer gives back the text of the message box it ends with the given button, so one line
    // checks the question and replies to it.
    EXPECT_EQ(L"Create a new file type for this extension?", Answer(IDYES));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    Window types = Wait(Match().Class(L"ListBox").Text(L"CheckListBox").Visible());
    ASSERT_TRUE(types);
    std::vector<std::wstring> rows = types.ListItems();
    auto row = std::find_if(rows.begin(), rows.end(),
                            [](const std::wstring& r) { return r.find(L"[.javax]") != std::wstring::npos; });
    ASSERT_NE(rows.end(), row) << "no row for .javax";
    // The distance from the first row is the index in the list box; state 0 is an unchecked box.
    EXPECT_EQ(0, types.CheckListState(static_cast<int>(row - rows.begin())));

    d = OpenFType(L"JAVAX");
    ASSERT_TRUE(d);
    news = AllOf(L"Button", L"New");
    ASSERT_EQ(2u, news.size());
    ASSERT_TRUE(Input::Click(news[1]));
    EXPECT_EQ(L"A file type with this extension already exists. To change it, use Update.", Answer(IDOK));
    // The refusal leaves the dialog open with its input, so it has to be closed here before it can
    // be opened again.
    ASSERT_TRUE(Input::Click(Wait(Match().Class(L"Button").Text(L"Cancel").Visible())));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs)) << "Cancel left the dialog open";
    // Esc cancels as well
    d = OpenFType(L"");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Input::Keys(L"esc"));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs)) << "Esc left the dialog open";
    Close(form);
    // Read after the program has closed, so that a save made on exit is seen as well.
    EXPECT_NE(std::string::npos, ReadFileBytes(exe + L".lang").find(".javax"));
}

TEST_F(RuleDialogsTest, UpdateShowsTheNewDescriptionInTheTypesRow) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window types = Wait(Match().Class(L"ListBox").Text(L"CheckListBox").Visible());
    ASSERT_TRUE(types);
    ASSERT_GT(types.ListCount(), 0);
    // Both rectangles are on the screen while the click is given relative to the list, hence the
    // subtraction: with row.left 102 and list.left 100 the click falls at x = 2 + 60 = 62.
    const Rect row = types.ListItemRect(0), list = types.ScreenRect();  // on the row's text, past its box
    ASSERT_TRUE(Input::ClickAt(types, row.left - list.left + 60, row.CentreY() - list.top - 2));
    // Update acts on the selected file type, so the selection must have arrived before the dialog
    // is opened.
    ASSERT_TRUE(Finder::WaitUntil([&] { return types.ListSelection() == 0; }, kWaitMs));
    // No extension is typed, so the one of the selected type stays and Update changes the
    // description alone.
    Window d = OpenFType(L"");
    ASSERT_TRUE(d);
    // the description: the top edit field of the dialog outside a combo box
    Window info;
    // A null text matches edit fields whatever they hold. The search takes the first hit, so it
    // relies on AllOf giving the upper fields first.
    for (const Window& e : AllOf(L"Edit", nullptr)) {
        if (e.Parent().ClassName() == L"ComboBox") continue;
        bool inDialog = false;
        // Walks up the parents until it meets the dialog or runs out of windows, so a field nested
        // in a group or panel counts as well.
        for (Window p = e.Parent(); p && !inDialog; p = p.Parent()) inDialog = p == d;
        if (inDialog) {
            info = e;
            break;
        }
    }
    ASSERT_TRUE(info);
    ASSERT_TRUE(info.SetText(L"updated here"));
    ASSERT_TRUE(Input::Click(Wait(Match().Class(L"Button").Text(L"Update").Visible())));
    EXPECT_EQ(L"Update the selected file type with these settings?", Answer(IDYES));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    std::vector<std::wstring> rows = types.ListItems();
    EXPECT_NE(rows.end(), std::find_if(rows.begin(), rows.end(), [](const std::wstring& r) {
                  return r.find(L"updated here") != std::wstring::npos;
              })) << "the row still shows the old description";
    Close(form);
}

TEST_F(RuleDialogsTest, JapaneseChosenOnTheOptionsPageSwitchesAtOnceAndAfterARestart) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window tabs = Wait(Match().Class(L"SysTabControl32").Visible());
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    Window combo = Wait(Match().Class(L"ComboBox").Visible().Process(app->Id()));
    ASSERT_TRUE(combo);
    std::vector<std::wstring> langs = combo.ComboItems();
    auto ja = std::find(langs.begin(), langs.end(), L"JA-JP");
    ASSERT_NE(langs.end(), ja);
    EXPECT_EQ(L"EN-US", langs[0]);
    // CB_SETCURSEL moves the selection without notifying the parent window, so the program has to
    // pick up the choice when Apply is pressed.
    ASSERT_TRUE(combo.Send(CB_SETCURSEL, static_cast<WPARAM>(ja - langs.begin()), 0));
    Shot(L"options-en");
    ASSERT_TRUE(Input::Click(Wait(Match().Class(L"Button").Text(L"Apply").Visible())));
    const std::wstring said = Answer(IDOK);
    // The narrow build is checked for the absence of the English texts, which holds both for "?"
    // and for real Japanese under code page 932.
    if (Suffix() == L"A") {
        // the ANSI build shows Japanese only under a Japanese system code page:
        // here the texts come out as "?", but no longer the English ones
        EXPECT_EQ(std::wstring::npos, said.find(L"The language has been changed")) << "still the English message";
        EXPECT_EQ(0u, Finder::All(Match().Class(L"Button").Text(L"Add/Edit...").Process(app->Id())).size())
            << "the main page's buttons are still English";
    } else {
        // Position 0 means the message begins with these words; what follows them is left open.
        EXPECT_EQ(0u, said.find(L"\u8868\u793A\u8A00\u8A9E")) << "not the Japanese message";
        // the main page is hidden behind the options page, its buttons switched too
        EXPECT_EQ(2u, Finder::All(Match().Class(L"Button").Text(kAddEditJa).Process(app->Id())).size())
            << "the main page's buttons are still English";
    }
    // the tabs too
    if (Suffix() == L"A") {
        EXPECT_NE(L"Count", tabs.TabText(0));
        EXPECT_NE(L"Options", tabs.TabText(1));
    } else {
        EXPECT_EQ(L"\u30AB\u30A6\u30F3\u30C8", tabs.TabText(0));
        EXPECT_EQ(L"\u30AA\u30D7\u30B7\u30E7\u30F3", tabs.TabText(1));
    }
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    Shot(L"options-ja");
    Close(form);

    form = StartMain();
    ASSERT_TRUE(form);
    // The options tab is not clicked in this session, so the box is looked for without Visible and
    // recognised by its text, the stored choice.
    combo = Wait(Match().Class(L"ComboBox").Process(app->Id()).Text(L"JA-JP"));
    EXPECT_TRUE(combo) << "the choice was not kept";
    Close(form);
}

TEST_F(RuleDialogsTest, ANewLanguageIsInAllSevenListsAndARunReportsItOnceDeleted) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window d = OpenFType(L"");
    ASSERT_TRUE(d);
    // Kept for two comparisons: after the creation each list must be one longer, and after the
    // deletion equal to this, order included.
    const std::vector<std::vector<std::wstring>> before = LanguageLists(d);
    Type(d, kName, L"  Zeta  ");
    Type(d, kGroup, L"Tests");
    Type(d, CommentStart(0), L"#");
    Press(d, kLNew);
    EXPECT_EQ(L"Create a new language with this name?", Answer(IDYES));
    std::vector<std::vector<std::wstring>> lists = LanguageLists(d);
    for (size_t i = 0; i < lists.size(); ++i) {
        ASSERT_EQ(before[i].size() + 1, lists[i].size()) << "list " << i;
        EXPECT_EQ(L"Zeta", lists[i].back()) << "list " << i << ": the name trimmed, at the end";
    }
    // a file type of the new language
    Type(d, kExt, L"zet");
    ASSERT_TRUE(Select(C(d, kLType), L"Zeta"));
    Press(d, kTypeNew);
    EXPECT_EQ(L"Create a new file type for this extension?", Answer(IDYES));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    Window types = TypesList();
    const int row = RowOf(types, L".zet");
    ASSERT_GE(row, 0);
    // The row starts with the language's name in brackets, then the extension, so position 0
    // checks both and their order.
    EXPECT_EQ(0u, types.ListItem(row).find(L"[Zeta] [.zet]")) << Utf8(types.ListItem(row));
    // The type is checked now, while its language still exists, so that the count further down has
    // to use it.
    CheckRow(types, row);

    // deleted again: gone from all seven lists
    d = OpenFType(L"");
    ASSERT_TRUE(d);
    Window name = C(d, kName);
    ASSERT_TRUE(Select(name, L"Zeta"));
    Press(d, kLDel);
    EXPECT_EQ(0u, Answer(IDYES).find(L"Delete the selected language?"));
    lists = LanguageLists(d);
    for (size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(before[i], lists[i]) << "list " << i;
    }
    // Cancel does not bring the language back: the count below still finds it undefined.
    Press(d, kTypeCancel);
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));

    // the checked type still names it: the count says so and writes nothing
    const std::wstring html = WorkFolder() + L"\\zet.html";
    AddFolder(Tree({{L"a.zet", "# one\nline\n"}}));
    SetReports(html, L"");
    // The button is clicked directly instead of through RunCount, because this run is expected to
    // stop at an error message.
    ASSERT_TRUE(Input::Click(Button(L"Start Run")));
    EXPECT_EQ(L"The file type [.zet] uses the language [Zeta], which is not defined.", Answer(IDOK));
    EXPECT_FALSE(FileExists(html));
    Close(form);
}

TEST_F(RuleDialogsTest, AnInnerSlotTypedInCapitalsIsCounted) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window d = OpenFType(L"HTMX");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Select(C(d, kLType), L"HTML"));
    // The blanks and capitals are on purpose: the page below has the tags in small letters, and
    // the saved rule must come out trimmed and in small letters.
    Type(d, SlotStart(0), L" <SCRIPT> ");
    Type(d, SlotEnd(0), L"</SCRIPT>");
    ASSERT_TRUE(Select(C(d, SlotLang(0)), L"JavaScript"));
    Window into = C(d, SlotInto(0));
    // A click toggles the box, so it is clicked only when not yet checked; otherwise the click
    // would switch it off.
    if (into.CheckState() != 1) {
        ASSERT_TRUE(Input::Click(into));
        ASSERT_TRUE(Finder::WaitUntil([&] { return into.CheckState() == 1; }, kWaitMs));
    }
    Shot(L"inner-slot");
    Press(d, kTypeNew);
    EXPECT_EQ(L"Create a new file type for this extension?", Answer(IDYES));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    Window types = TypesList();
    const int row = RowOf(types, L".htmx");
    ASSERT_GE(row, 0);
    CheckRow(types, row);

    const std::wstring csv = WorkFolder() + L"\\inner.csv";
    AddFolder(Tree({{L"page.htmx", "<html>\n<body>\n<script>\nvar a = 1;\n// note\nvar b = 2;\n</script>\n</body>\n</html>\n"}}));
    SetReports(L"", csv);
    const std::wstring end = RunCount();
    EXPECT_NE(std::wstring::npos, end.find(L"Counting finished.")) << Utf8(end);
    const std::string report = ReadFileBytes(csv);
    // the script's five lines (two of code, one comment) under JavaScript,
    // the rest under HTML; the file's row holds all nine
    EXPECT_NE(std::string::npos, report.find("\"JavaScript\",\"0\",\"5\",\"4\",\"0\",\"1\",")) << report;
    EXPECT_NE(std::string::npos, report.find("\"HTML\",\"1\",\"4\",\"4\",\"0\",\"0\",")) << report;
    EXPECT_NE(std::string::npos, report.find("page.htmx\",\"9\",\"8\",\"0\",\"1\",")) << report;
    Close(form);
    // kept as typed but trimmed and in small letters, the language's name too
    const std::string rules = ReadFileBytes(exe + L".lang");
    const size_t at = rules.find(".htmx");
    ASSERT_NE(std::string::npos, at) << "the new type was not saved";
    // Cuts out the text from the extension to the next semicolon, so that tags or names in other
    // entries cannot satisfy the checks. Without a semicolon the huge length is clamped and the
    // rest of the file is taken.
    const std::string entry = rules.substr(at, rules.find(';', at) - at);
    EXPECT_NE(std::string::npos, entry.find("<script>")) << entry;
    EXPECT_NE(std::string::npos, entry.find("</script>")) << entry;
    EXPECT_NE(std::string::npos, entry.find("javascript")) << entry;
    EXPECT_EQ(std::string::npos, entry.find("SCRIPT")) << entry;
}

TEST_F(RuleDialogsTest, ANewTemplatesCaptionHeadsTheReport) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window d = OpenTemp();
    ASSERT_TRUE(d);
    // a template of its own: one typed heading, the placeholder from the list
    Window vars = C(d, kTemplateVars);
    const std::vector<std::wstring> items = vars.ComboItems();
    // The entries hold more than the bare placeholder, so it is searched for inside them and the
    // whole entry is then selected.
    auto code = std::find_if(items.begin(), items.end(),
                             [](const std::wstring& e) { return e.find(L"[CODE_LINE]") != std::wstring::npos; });
    ASSERT_NE(items.end(), code);
    ASSERT_TRUE(Select(vars, *code));
    Window title = C(d, kTemplateTitle);
    // The dialog opens with an existing template's lines, so title and body are emptied first. The
    // empty body is also what makes the first OK ask for body lines.
    ASSERT_TRUE(title.SetText(L""));
    Window body = C(d, {L"Edit", 205, 109});
    ASSERT_TRUE(body.SetText(L""));
    ASSERT_TRUE(Input::TypeInto(title, L"Lines Of Real Code"));
    Type(d, kTemplateName, L"Code Only");
    Press(d, kTemplateOK);
    EXPECT_EQ(L"Please enter the body lines.", Answer(IDOK));
    Press(d, kToBody);
    // The button adds the chosen placeholder with a line break after it; waiting for the exact
    // text also shows that no old line was left in the body.
    ASSERT_TRUE(Finder::WaitUntil([&] { return body.Text() == L"[CODE_LINE]\r\n"; }, kWaitMs)) << Utf8(body.Text());
    Press(d, kTemplateOK);
    EXPECT_EQ(L"Create a new template with this name?", Answer(IDYES));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));

    // in all five template lists of the main page beside the one it was
    // made from; the main one chosen
    std::vector<Window> combos = AllOf(L"ComboBox", nullptr);
    // The count guards combos[0] below, which is taken to be the main template's list.
    ASSERT_EQ(5u, combos.size());
    for (const Window& c : combos) {
        const std::vector<std::wstring> names = c.ComboItems();
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"Code Only"));
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"Mainly Template"));
    }
    ASSERT_TRUE(Select(combos[0], L"Code Only"));

    const std::wstring html = WorkFolder() + L"\\own.html";
    AddFolder(Tree({{L"one.cpp", "int a;\n\n// c\nint b;\n"}}));
    SetReports(html, L"");
    const std::wstring end = RunCount();
    EXPECT_NE(std::wstring::npos, end.find(L"Counting finished.")) << Utf8(end);
    const std::string report = ReadFileBytes(html);
    // The angle brackets tie the match to the whole text of an element, so a longer heading
    // containing these words would not pass.
    EXPECT_NE(std::string::npos, report.find(">Lines Of Real Code<")) << report;
    EXPECT_EQ(std::string::npos, report.find(">Full Path Name<")) << "the file rows still use the first template";
    Close(form);
}

TEST_F(RuleDialogsTest, EscAfterAMessageBoxClosesOnlyTheBox) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    struct Case {
        bool temp;  // the template dialog, else the file-type dialog
        const wchar_t* message;
    };
    const Case cases[] = {
        {false, L"Please enter a file extension."},
        {true, L"Please enter a name for the template."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temp ? "template dialog" : "file-type dialog");
        Window d = c.temp ? OpenTemp() : OpenFType(L"");
        ASSERT_TRUE(d);
        if (c.temp) {
            // An empty name brings up this dialog's message on OK. The file-type dialog needs no
            // such step, as OpenFType was given no extension.
            ASSERT_TRUE(C(d, kTemplateName).SetText(L""));
            Press(d, kTemplateOK);
        } else {
            Press(d, kTypeNew);
        }
        // The box is awaited and read without Answer, which would end it with a button; here Esc
        // has to do that.
        Window box = MsgBox::Wait(app->Id(), kWaitMs);
        ASSERT_TRUE(box);
        EXPECT_EQ(c.message, MsgBox::Text(box));
        ASSERT_TRUE(Input::Keys(L"esc"));
        ASSERT_TRUE(Finder::WaitGone(box, kWaitMs)) << "Esc left the box open";
        // That something does not happen cannot be waited for, so a fixed pause gives a wrongly
        // passed-on Esc time to close the dialog before it is checked.
        Finder::Pause(500);  // a second close would come now
        EXPECT_TRUE(d.Visible()) << "Esc closed the dialog with the box";
        ASSERT_TRUE(Input::Keys(L"esc"));
        ASSERT_TRUE(Finder::WaitGone(d, kWaitMs)) << "a second Esc left the dialog open";
    }
    Close(form);
}

TEST_F(RuleDialogsTest, ALanguageMadeBeforeCancelIsKeptInTheRuleSetFile) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window d = OpenFType(L"");
    ASSERT_TRUE(d);
    Type(d, kName, L"Omega");
    Type(d, kGroup, L"Tests");
    Press(d, kLNew);
    EXPECT_EQ(L"Create a new language with this name?", Answer(IDYES));
    // Cancel ends the dialog but does not undo the language made in it, which was complete once
    // the question was answered with Yes.
    Press(d, kTypeCancel);
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    Close(form);
    EXPECT_NE(std::string::npos, ReadFileBytes(exe + L".lang").find("Omega")) << "the language was not saved";

    // and it is there in the next session
    form = StartMain();
    ASSERT_TRUE(form);
    d = OpenFType(L"");
    ASSERT_TRUE(d);
    // Asking a fresh session shows that the saved entry can also be read back, which finding the
    // name in the file's bytes does not prove.
    const std::vector<std::wstring> names = C(d, kName).ComboItems();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"Omega"));
    ASSERT_TRUE(Input::Keys(L"esc"));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    Close(form);
}
