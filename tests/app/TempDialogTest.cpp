// The template dialog on real windows with real clicks: the variables
// inserted, OK's checks in order, new and replaced templates, the results.
#include <gtest/gtest.h>

#include "app/TempDialog.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "tests/app/AppDialogSteps.h"

using namespace kq;
using namespace kq::test;
using namespace kq::win;
using namespace kq::win::test;

namespace {

std::wstring Msg(const wchar* key) { return Wide(GetLangDoc().Get(key)); }

// Passes a null control on as a null window, so C can be used with a name that isn't found.
HWND H(Control* c) { return c ? c->GetHandle() : nullptr; }

// As with the file types, slot carries a template into the dialog and the result out of it, so a
// test sets it before Open and reads it after Run.
class TempDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        GetConfig().LoadLangFile(LangRequest{Str(u"en-US"), u"LANGFILE", false, false});
        rules.LoadDefaults(GetLangDoc());
        // The tests use templates 0 and 1 and the variable at index 1, so the defaults must supply
        // at least those.
        ASSERT_GT(rules.mTemplates.GetCount(), 1);
        ASSERT_GT(rules.GetTemplateVars().GetCount(), 2);
        ShowInFront(owner, 20, 20, 600, 450);
    }
    void TearDown() override {
        Pump();
        DropQuit();
    }
    TempDialog* Open() {
        TempDialog* d = new TempDialog(rules, slot);
        owner.AddOwned(d);
        d->Centre();
        return d;
    }
    static HWND C(TempDialog* d, const wchar* name) { return H(d->FindChild(name)); }
    RuleSet rules;
    TemplateDef* slot = nullptr;
    Form owner;
};

} // namespace

// Starts from an existing template and changes its name, which must produce a separate object. On
// the way it meets the messages for no chosen variable and for an empty body, then the question
// about a new template.
TEST_F(TempDialogTest, ARenamedTemplateIsNewAndTheChecksComeInOrder) {
    TemplateDef* first = rules.mTemplates.GetAt(0);
    // Kept as strings to show at the end that the original template was not touched.
    const std::wstring oldName = Wide(first->mName), oldTitle = Wide(first->mTitle), oldBody = Wide(first->mBody);
    const TemplateDef* var = rules.GetTemplateVars().GetAt(1);
    const std::wstring caption = Wide(var->mTitle), placeholder = Wide(var->mBody);
    slot = first;
    TempDialog* d = Open();
    Steps s;
    std::vector<std::wstring> msgs;
    std::wstring shownName;
    auto note = [&] {
        msgs.push_back(BoxText());
        AnswerBox(IDOK);
    };
    s.Add([&] {  // no variable chosen
        shownName = WindowTextW(C(d, u"editInfo"));
        QueueClick(C(d, u"btnTitle"));
    });
    s.AddBox(note);
    s.Add([&] {
        Type(C(d, u"editTitle"), L"");
        Type(C(d, u"editBody"), L"");
        // Selects entry 1, the same index as var above, so the inserted text can be compared with
        // that variable's title and body.
        SendMessageW(C(d, u"comTemp"), CB_SETCURSEL, 1, 0);
        QueueClick(C(d, u"btnTitle"));
    });
    // A second insertion shows that the text is added to the title rather than replacing it: the
    // result is the caption twice, each with its line break.
    s.Add([&] { QueueClick(C(d, u"btnTitle")); });
    s.Add([&] {  // a title but no body
        Type(C(d, u"editInfo"), L"Renamed copy");
        QueueClick(C(d, u"btnOK"));
    });
    s.AddBox(note);
    s.Add([&] { QueueClick(C(d, u"btnBody")); });
    s.Add([&] { SaveScreenBmp(ShotPath(L"temp-en")); });
    s.Add([&] { QueueClick(C(d, u"btnOK")); });
    s.AddBox([&] {
        msgs.push_back(BoxText());
        AnswerBox(IDYES);
    });
    EXPECT_EQ(s.Run(*d), 6);
    EXPECT_EQ(shownName, oldName);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0], Msg(u"Lang.U_TNoSel"));
    EXPECT_EQ(msgs[1], Msg(u"Lang.U_TNoBody"));
    EXPECT_EQ(msgs[2], Msg(u"Lang.U_IfTNew"));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot, first);
    EXPECT_EQ(rules.mTemplates.IndexOf(slot), -1) << "the caller adds the new template";
    EXPECT_EQ(Wide(slot->mName), L"Renamed copy");
    EXPECT_EQ(Wide(slot->mTitle), caption + L"\r\n" + caption + L"\r\n");
    EXPECT_EQ(Wide(slot->mBody), placeholder + L"\r\n");
    EXPECT_EQ(Wide(first->mName), oldName);
    EXPECT_EQ(Wide(first->mTitle), oldTitle);
    EXPECT_EQ(Wide(first->mBody), oldBody);
    // The dialog made this template but did not add it to rules, so it is freed here.
    delete slot;
    d->Dispose();
    delete d;
}

// The typed name differs from the second template's in letter case alone, so OK must offer to
// replace that template instead of making another.
TEST_F(TempDialogTest, ANameInOtherLettersReplacesThatTemplateAndNoKeepsTheDialogOpen) {
    TemplateDef* second = rules.mTemplates.GetAt(1);
    Str upper(second->mName);
    for (int i = 0; i < upper.GetLength(); ++i) {
        wchar* w = upper.GetWide();
        // Upper and lower case ASCII letters lie 32 apart: 'a' is 97 and becomes 65, 'A'. Other
        // characters stay as they are.
        if (w[i] >= u'a' && w[i] <= u'z') w[i] = static_cast<wchar>(w[i] - 32);
    }
    const std::wstring typed = Wide(upper);
    TempDialog* d = Open();
    Steps s;
    std::vector<std::wstring> msgs;
    auto fill = [&] {
        Type(C(d, u"editInfo"), typed.c_str());
        Type(C(d, u"editTitle"), L"T1");
        Type(C(d, u"editBody"), L"[FILE_NAME]");
        QueueClick(C(d, u"btnOK"));
    };
    s.Add(fill);
    s.AddBox([&] {
        msgs.push_back(BoxText());
        AnswerBox(IDNO);
    });
    // The fields kept their contents after No, so clicking OK alone brings the same question back.
    s.Add([&] { QueueClick(C(d, u"btnOK")); });
    s.AddBox([&] {
        msgs.push_back(BoxText());
        AnswerBox(IDYES);
    });
    EXPECT_EQ(s.Run(*d), 6);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], Msg(u"Lang.U_IfTReplace"));
    EXPECT_EQ(msgs[1], Msg(u"Lang.U_IfTReplace")) << "No left the dialog open";
    // slot was null when the dialog opened; Yes made it point to the existing template, which also
    // took over the typed spelling of the name.
    EXPECT_EQ(slot, second);
    EXPECT_EQ(Wide(second->mName), typed);
    EXPECT_EQ(Wide(second->mTitle), L"T1");
    EXPECT_EQ(Wide(second->mBody), L"[FILE_NAME]");

    // Cancel and Esc both end with 2, the close box with 0
    Steps c;
    c.Add([&] { QueueClick(C(d, u"btnCancel")); });
    // The same dialog is run again for each way of closing. Each run gets its own Steps, since an
    // old list would replay its clicks from the start.
    EXPECT_EQ(c.Run(*d), 2);
    Steps e;
    e.Add([&] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(e.Run(*d), 2);
    Steps x;
    x.Add([&] { PostMessage(d->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(x.Run(*d), 0);
    d->Dispose();
    delete d;
}
