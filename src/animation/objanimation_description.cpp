/*
 * Loads an animation's ini description, lets the animation read [general], then passes each entry
 * of one named section to a callback with its key in lower case.
 */
#include "animation/objanimationdescription.h"

#include <climits>
#include <cstdlib>

#include "animation/objanimation.h"
#include "core/MemINI.h"
#include "video/font.h"

namespace animdescription {

bool ReadSection(CGameAnimationType& animation, const CResRef& name, const char* section, const EntryReader& read,
                 const std::function<void()>& found) {
    CMemINI ini;
    ini.Load(name.GetResRefStr());
    bool result = animation.Unmarshal(ini.GetSection("general"));
    CMemINISection* own = result ? ini.GetSection(section) : nullptr;
    if (own == nullptr) result = false;
    if (result) {
        // Runs once, before the first entry, and only when [general] was accepted and the named
        // section exists.
        if (found) found();
        for (POSITION pos = own->GetHeadPosition(); pos != nullptr;) {
            const CMemINIValue* entry = own->GetNext(pos);
            CString key = entry->m_key;
            key.MakeLower();
            read(key, SWITCHSTRING(key), entry->m_value);
        }
    }
    ini.ClearINI();
    return result;
}

int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    // Where long has 64 bits, 3000000000 gets through strtol and is held to INT32_MAX here.
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace animdescription
