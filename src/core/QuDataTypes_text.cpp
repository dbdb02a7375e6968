/*
 * Turns stored resource bytes into an unscrambled string, a font or a checked binary block: Parse
 * builds the state from the bytes and Dump drops what the object holds.
 */
#include "core/QuResText.h"

#include <climits>

#include "core/CCrypt.h"
#include "video/fontcache.h"

bool CResText::Parse(void* data) {
    if (data == nullptr || m_nSize > static_cast<uint32_t>(INT_MAX)) return false;
    int length = static_cast<int>(m_nSize);
    m_text = CString(static_cast<const char*>(data), length);
    // Only the string's own copy is unscrambled: the manager's bytes stay as stored.
    if (length >= 2) {
        char* buffer = m_text.GetBuffer(length);
        // When decryption fails, the string is closed at the stored size instead of trusting
        // length after the call.
        if (CCrypt::DecryptText(buffer, length))
            m_text.ReleaseBuffer(length);
        else
            m_text.ReleaseBuffer(static_cast<int>(m_nSize));
    }
    return true;
}

void CResText::Dump() { m_text.Empty(); }

CResFont::~CResFont() { fontDestroy(m_pFont); }

bool CResFont::Parse(void* data) {
    fontDestroy(m_pFont);
    m_pFont = fontLoad(m_pName != nullptr ? m_pName : "", data, data != nullptr ? m_nSize : 0);
    return true;
}

void CResFont::Dump() {
    fontDestroy(m_pFont);
    m_pFont = nullptr;
}

Font* CResFont::GetFont() {
    // The font is made on first use; the result can still be null.
    if (!m_bParsed) Demand();
    return m_pFont;
}

bool CResBinary::Parse(void* data) { return data != nullptr && m_nSize > 0; }

void CResBinary::Dump() {}
