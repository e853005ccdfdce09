#include "engine/core/QN_FileDialogs.h"

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PtrWrite.h"

Handle NewTypeList(const OSType* types, short count) {
    if (!types || count < 0)
        count = 0;
    Handle list = NewHandleClear(4 * size_t(count) + 12);
    if (!list) {
        ReportMemoryError("NewTypeList()"_p);
        return nullptr;
    }
    char* p = *list;
    PtrWrite_Long(p, static_cast<int32_t>(APPL.creator));
    PtrWrite_Short(p, 0);
    PtrWrite_Short(p, count);
    for (short i = 0; i < count; ++i)
        PtrWrite_Long(p, static_cast<int32_t>(types[i]));
    return list;
}

Handle NewTypeList(OSType type) {
    return NewTypeList(&type, 1);
}
