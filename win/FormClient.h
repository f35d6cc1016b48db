#ifndef KQ_WIN_FORMCLIENT_H
#define KQ_WIN_FORMCLIENT_H

#include "win/Container.h"

namespace kq {
namespace win {

// The client area of a form frame: every child added to the frame lives here.
// Its empty language key keeps it out of language and state key paths.
class FormClient : public Container {
public:
    static constexpr int kMdiClientId = 3244;
    static constexpr int kMdiFirstChild = 700;

    FormClient();

    bool PreCreateWindow(CREATESTRUCT& cs) override;

private:
    CLIENTCREATESTRUCT mMdiCreate;
};

} // namespace win
} // namespace kq

#endif
