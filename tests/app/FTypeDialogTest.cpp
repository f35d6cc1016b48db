// The file-type and language dialog on real windows with real clicks: file
// types made and updated, languages made, changed and deleted in all seven
// combo boxes, the checks' messages, and the results.
#include <gtest/gtest.h>

#include "app/FTypeDialog.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "tests/app/AppDialogSteps.h"

using namespace kq;
using namespace kq::test;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// Takes the expected wording from the language document now loaded, so a message check compares
// against the same text source instead of a literal. SetUp has to load that document first.
std::wstring Msg(const wchar* key) { return Wide(GetLangDoc().Get(key)); }

// Needs a non-null control: Find gives null for a missing group or name, and here the pointer is
// used at once.
HWND H(Control* c) { return c->GetHandle(); }

// The dialog reports its file type through slot, which a test reads after Run returns. Because
// rules is a member and gtest builds a new fixture per test, languages made or deleted in one test
// don't reach the next.
class FTypeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        // The language comes first because LoadDefaults builds the rules from the loaded document.
        // The changed mark is then cleared, so that IsChanged later tells of the dialog's own
        // work.
        GetConfig().LoadLangFile(LangRequest{Str(u"en-US"), u"LANGFILE", false, false});
        rules.LoadDefaults(GetLangDoc());
        rules.SetChanged(false);
        // The language test deletes index 3 and then looks at what has moved into that place, so
        // there must be an entry after it.
        ASSERT_GT(rules.mLanguages.GetCount(), 4);
        ShowInFront(owner, 20, 20, 700, 500);
    }
    void TearDown() override {
        Pump();
        DropQuit();
    }
    // A dialog owned by the stand-in main window; the slot is the test's.
    FTypeDialog* Open() {
        // Each test disposes of and deletes the dialog itself once its last Run is over.
        FTypeDialog* d = new FTypeDialog(rules, slot);
        owner.AddOwned(d);
        d->Centre();
        return d;
    }
    // The group matters because names repeat: editS1 exists in both grpComt and grpLang. A null
    // group searches from the dialog itself.
    Control* Find(FTypeDialog* d, const wchar* group, const wchar* name) {
        Control* parent = group ? d->FindChild(group) : d;
        return parent ? parent->FindChild(name) : nullptr;
    }
    // Gives the index of the first match, or -1 when no language has that name.
    int IndexOfLanguage(const wchar* name) {
        for (int i = 0; i < rules.mLanguages.GetCount(); ++i)
            if (rules.mLanguages.GetAt(i)->mName.Equals(name)) return i;
        return -1;
    }
    RuleSet rules;
    FileTypeDef* slot = nullptr;
    Form owner;
};

} // namespace

// Two attempts in one run: the first meets an existing type and leaves the dialog open, the second
// is confirmed with Yes, whose id 6 becomes the dialog's result.
TEST_F(FTypeDialogTest, NewFileTypeIsLowerCasedDottedAndUnchecked) {
    FTypeDialog* d = Open();
    Steps s;
    std::wstring existMsg;
    s.Add([&] {
        Type(H(Find(d, nullptr, u"comExt")), L" CPP ");
        QueueClick(H(Find(d, nullptr, u"btnNew")));
    });
    s.AddBox([&] {
        existMsg = BoxText();
        AnswerBox(IDOK);
    });
    s.Add([&] {
        Type(H(Find(d, nullptr, u"comExt")), L"JAVAX");
        ComboBox* lt = d->GetLangCombo(0);
        lt->SetSelectedIndex(lt->FindExact(Str(u"Java")));
        Type(H(Find(d, nullptr, u"editInfo")), L"Java extended");
        Type(H(Find(d, u"grpComt", u"editS1")), L" <SCRIPT ");
        Type(H(Find(d, u"grpComt", u"editE1")), L"</Script>");
        QueueClick(H(Find(d, nullptr, u"btnNew")));
    });
    s.AddBox([&] { AnswerBox(IDYES); });
    EXPECT_EQ(s.Run(*d), 6);
    EXPECT_EQ(existMsg, Msg(u"Lang.U_ExistExt")) << "\" CPP \" is the existing .cpp";
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Wide(slot->mExt), L".javax");
    EXPECT_EQ(Wide(slot->mLangName), L"Java");
    EXPECT_EQ(Wide(slot->mInfo), L"Java extended");
    EXPECT_EQ(Wide(slot->mStartMarkers[0]), L"<script");
    // " <SCRIPT " loses its outer spaces and becomes "<script", which is 7 characters long.
    EXPECT_EQ(slot->mStartLengths[0], 7);
    EXPECT_EQ(Wide(slot->mEndMarkers[0]), L"</script>");
    EXPECT_FALSE(slot->mChecked);
    EXPECT_EQ(rules.mFileTypes.IndexOf(slot), -1) << "the caller adds the new type";
    // The new type is in no list of rules, so the test has to free it.
    delete slot;
    d->Dispose();
    delete d;
}

// One run leads through all the language buttons, and each step builds on the state the previous
// one left. The recorded messages are compared after the run, in the order in which the boxes
// came.
TEST_F(FTypeDialogTest, LanguagesAreMadeChangedAndDeletedInAllSevenLists) {
    const int count = rules.mLanguages.GetCount();
    // Copied as a string now, because this language is deleted during the run.
    const std::wstring fourth = Wide(rules.mLanguages.GetAt(3)->mName);
    FTypeDialog* d = Open();
    Steps s;
    std::vector<std::wstring> msgs;
    // Shared by the boxes that just inform: it keeps the text for the checks at the end and closes
    // the box with OK.
    auto note = [&] {
        msgs.push_back(BoxText());
        AnswerBox(IDOK);
    };
    s.Add([&] {  // no group yet
        Type(H(Find(d, u"grpLang", u"comName")), L"  Zeta  ");
        QueueClick(H(Find(d, u"grpLang", u"btnLNew")));
    });
    s.AddBox(note);
    s.Add([&] {
        Type(H(Find(d, u"grpLang", u"comGroup")), L"Tests");
        Type(H(Find(d, u"grpLang", u"editS1")), L" REM ");
        CheckBox* q1 = static_cast<CheckBox*>(Find(d, u"grpLang", u"chkQ1"));
        q1->SetChecked(true);
        QueueClick(H(Find(d, u"grpLang", u"btnLNew")));
    });
    s.AddBox([&] { AnswerBox(IDYES); });
    s.Add([&] {  // the same name in other letters exists now
        Type(H(Find(d, u"grpLang", u"comName")), L"ZETA");
        QueueClick(H(Find(d, u"grpLang", u"btnLNew")));
    });
    s.AddBox(note);
    s.Add([&] {  // Get with a typed name in other letters selects it
        // Both fields are emptied so that the values checked in the next step can only have come
        // from Get. The name field still holds "ZETA" from the step before.
        Type(H(Find(d, u"grpLang", u"editS1")), L"");
        Type(H(Find(d, u"grpLang", u"comGroup")), L"");
        QueueClick(H(Find(d, u"grpLang", u"btnLGet")));
    });
    s.Add([&] {
        for (int i = 0; i < FTypeDialog::kLangCombos; ++i) {
            std::vector<std::wstring> items = ComboItems(H(d->GetLangCombo(i)));
            EXPECT_EQ(items.size(), static_cast<size_t>(count + 1)) << "combo " << i;
            if (!items.empty()) EXPECT_EQ(items.back(), L"Zeta") << "combo " << i;
        }
        EXPECT_EQ(WindowTextW(H(Find(d, u"grpLang", u"editS1"))), L"REM") << "markers keep their case";
        EXPECT_EQ(WindowTextW(H(Find(d, u"grpLang", u"comGroup"))), L"Tests");
        // the fourth language goes
        d->GetLangCombo(1)->SetSelectedIndex(3);
        QueueClick(H(Find(d, u"grpLang", u"btnLDel")));
    });
    s.AddBox([&] { AnswerBox(IDYES); });
    s.Add([&] {  // Delete takes only a selection, never typed text
        // Clears the selection left from the deletion, so that "Zeta" is there as typed text alone
        // although a language of that name exists.
        d->GetLangCombo(1)->SetSelectedIndex(-1);
        Type(H(Find(d, u"grpLang", u"comName")), L"Zeta");
        QueueClick(H(Find(d, u"grpLang", u"btnLDel")));
    });
    s.AddBox(note);
    s.Add([&] { QueueClick(H(Find(d, nullptr, u"btnCancel"))); });
    // 2 is IDCANCEL. The languages were already changed in rules by then, and Cancel doesn't take
    // that back.
    EXPECT_EQ(s.Run(*d), 2);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0], Msg(u"Lang.U_LNoGroup"));
    EXPECT_EQ(msgs[1], Msg(u"Lang.U_LNameExist"));
    EXPECT_EQ(msgs[2], Msg(u"Lang.U_LNoSel"));
    EXPECT_EQ(rules.mLanguages.GetCount(), count) << "one made, one deleted";
    EXPECT_EQ(IndexOfLanguage(reinterpret_cast<const wchar*>(fourth.c_str())), -1);
    const int zeta = IndexOfLanguage(u"Zeta");
    ASSERT_GE(zeta, 0) << "Cancel keeps the language";
    const LanguageDef* z = rules.mLanguages.GetAt(zeta);
    EXPECT_EQ(Wide(z->mGroup), L"Tests");
    EXPECT_EQ(Wide(z->mStartMarkers[0]), L"REM");
    EXPECT_EQ(z->mStartLengths[0], 3);
    EXPECT_TRUE(z->mDoubleQuoteValid);
    EXPECT_TRUE(rules.IsChanged());
    EXPECT_EQ(slot, nullptr);
    // The lists are read again after the run, which works because the dialog's windows last until
    // Dispose. With one made and one deleted they are back at count, and index 3 holds the former
    // fifth language.
    for (int i = 0; i < FTypeDialog::kLangCombos; ++i) {
        std::vector<std::wstring> items = ComboItems(H(d->GetLangCombo(i)));
        EXPECT_EQ(items.size(), static_cast<size_t>(count)) << "combo " << i;
        if (items.size() > 3) EXPECT_NE(items[3], fourth) << "combo " << i;
    }
    d->Dispose();
    delete d;
}

// Goes through Update three times: refused without a language, declined with No, then accepted
// with Yes.
TEST_F(FTypeDialogTest, UpdateTakesTheSlotsLanguageAndDescriptionOfTheChosenType) {
    FileTypeDef* cpp = nullptr;
    for (int i = 0; i < rules.mFileTypes.GetCount(); ++i)
        if (rules.mFileTypes.GetAt(i)->mExt.Equals(u".cpp")) cpp = rules.mFileTypes.GetAt(i);
    ASSERT_NE(cpp, nullptr);
    // Set before Open, so the dialog starts out showing this type; the extension read in the first
    // step proves it.
    slot = cpp;
    FTypeDialog* d = Open();
    Steps s;
    std::vector<std::wstring> msgs;
    std::wstring shownExt;
    s.Add([&] {
        shownExt = WindowTextW(H(Find(d, nullptr, u"comExt")));
        d->GetLangCombo(0)->SetSelectedIndex(-1);
        QueueClick(H(Find(d, nullptr, u"btnUpdate")));
    });
    s.AddBox([&] {
        msgs.push_back(BoxText());
        AnswerBox(IDOK);
    });
    s.Add([&] {
        ComboBox* lt = d->GetLangCombo(0);
        lt->SetSelectedIndex(lt->FindExact(Str(u"Java")));
        Type(H(Find(d, nullptr, u"editInfo")), L"changed");
        Type(H(Find(d, u"grpComt", u"editS2")), L"<?PHP");
        QueueClick(H(Find(d, nullptr, u"btnUpdate")));
    });
    s.AddBox([&] {  // No leaves everything as it was
        msgs.push_back(BoxText());
        AnswerBox(IDNO);
    });
    s.Add([&] {
        EXPECT_EQ(Wide(cpp->mInfo) == L"changed", false);
        // No left the typed values in the fields, so another click is enough to ask again.
        QueueClick(H(Find(d, nullptr, u"btnUpdate")));
    });
    s.AddBox([&] { AnswerBox(IDYES); });
    EXPECT_EQ(s.Run(*d), 6);
    EXPECT_EQ(shownExt, L".cpp");
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], Msg(u"Lang.U_NoLang"));
    EXPECT_EQ(msgs[1], Msg(u"Lang.U_IfFTReplace"));
    // The same object was changed in place. It still belongs to the list in rules, so it isn't
    // deleted here.
    EXPECT_EQ(slot, cpp);
    EXPECT_EQ(Wide(cpp->mLangName), L"Java");
    EXPECT_EQ(Wide(cpp->mInfo), L"changed");
    // Field numbers start at 1 and array indexes at 0, so editS2 ends up in element 1, in lower
    // case.
    EXPECT_EQ(Wide(cpp->mStartMarkers[1]), L"<?php");
    d->Dispose();
    delete d;
}

TEST_F(FTypeDialogTest, EscCancelsAndTheCloseBoxGivesZero) {
    FTypeDialog* d = Open();
    Steps s;
    s.Add([&] { SaveScreenBmp(ShotPath(L"ftype-en")); });
    s.Add([&] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(s.Run(*d), 2);
    Steps c;
    // Posted rather than sent, so the step returns to the timer before the dialog handles the
    // close.
    c.Add([&] { PostMessage(d->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(c.Run(*d), 0);
    d->Dispose();
    delete d;
}
