#include "engine/app/QN_StandInsDialogs.h"

#include "engine/core/QN_Strings.h"

// ---- Text -------------------------------------------------------------------------------

int16_t GetFontNum(ConstStringPtr name) {
    static const struct {
        const char* name;
        int16_t number;
    } kFonts[] = {{"Chicago", 0}, {"New York", 2},   {"Geneva", 3},  {"Monaco", 4},
                  {"Times", 20},  {"Helvetica", 21}, {"Courier", 22}};
    Str255 known;
    for (const auto& font : kFonts) {
        CToPStr(font.name, known);
        if (name && EqualStr(name, known, false, true))
            return font.number;
    }
    return 0;
}
