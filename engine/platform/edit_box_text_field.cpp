// Length of text in the units the edit box's limits count.
#include "engine/platform/edit_box_text_field.h"

namespace gx {

int gxUtf16LengthOfUtf8(const std::string& utf8) {
    int units = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        units += byte >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

}  // namespace gx
