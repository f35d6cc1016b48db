/*
 * Constructs template records, empty or from given texts, with the reserved number zero.
 */
#include "report/TemplateDef.h"

namespace kq {

TemplateDef::TemplateDef() : mReservedInt(0) {}

TemplateDef::TemplateDef(const Str& name, const Str& title, const Str& body)
    : mName(name), mTitle(title), mBody(body), mReservedInt(0) {}

} // namespace kq
