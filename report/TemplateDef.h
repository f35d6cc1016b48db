#ifndef KQ_REPORT_TEMPLATEDEF_H
#define KQ_REPORT_TEMPLATEDEF_H

#include "core/Object.h"
#include "core/Str.h"

#include <cstdint>

namespace kq {

// An output template: the title lines become a table's headings, the body
// lines the cells of each row. Both are texts of lines, each ended by "\r\n";
// body line n belongs under title line n. The same record serves as a template
// variable: a caption in mTitle and its placeholder in mBody.
class TemplateDef : public Object {
public:
    TemplateDef();
    TemplateDef(const Str& name, const Str& title, const Str& body);

    Str mName;
    Str mTitle;
    Str mBody;
    int32_t mReservedInt;
};

} // namespace kq

#endif
