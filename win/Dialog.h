#ifndef KQ_WIN_DIALOG_H
#define KQ_WIN_DIALOG_H

#include "win/Form.h"

namespace kq {
namespace win {

// A form made from an in-memory dialog template that can run modally. Its
// object and window outlive a run: ending hides it, the next run shows it again.
class Dialog : public Form {
public:
    Dialog();
    ~Dialog() override;

    bool CreateHandle() override;
    void OnCreate(WinMessage& m) override;
    void OnClosed(WinMessage& m) override;

    // The dialog's replacement for the creation message, run on WM_INITDIALOG.
    virtual void OnInitDialog(WinMessage& m);

    // Shows the dialog with its owner disabled and runs a nested loop until
    // it ends; returns the modal result.
    int ShowModal();
    void EndDialog(int result);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static HWND CreateFromTemplate(Control* self, const CREATESTRUCT& cs);
    HWND FindOwner();

    HWND mModalOwner = nullptr;
};

} // namespace win
} // namespace kq

#endif
