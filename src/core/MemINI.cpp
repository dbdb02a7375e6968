/*
 * Turns ini text into a list of sections, each a list of key/value entries. Load takes the bytes
 * from a resource and LoadFromMemory from the caller; both empty the object first and then run
 * ReadLines, which pulls lines from a CMemINIRes and files the pairs under the current section.
 * That current section is shared state: parsing, GetSection and Get move it, and GetFast tries it
 * before searching the whole list. CMemINIFile reads lines from a plain file and takes no part in
 * this path.
 */
#include "core/MemINI.h"

#include <climits>
#include <cstring>

#include "core/ByteReader.h"

// ---------------------------------------------------------------------------------------
// CMemINISection

CMemINISection::~CMemINISection() { ClearSection(); }

CMemINIValue* CMemINISection::Get(const CString& key) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        CMemINIValue* value = GetNext(pos);
        if (value->m_key.CompareNoCase(key) == 0) return value;
    }
    return nullptr;
}

void CMemINISection::Set(const CString& key, const CString& value) {
    // Looking the key up first keeps a section from gaining two entries whose keys differ only in
    // case, which Get could not tell apart.
    CMemINIValue* existing = Get(key);
    if (existing != nullptr) {
        existing->m_value = value;
        return;
    }
    AddTail(new CMemINIValue(key, value));
}

void CMemINISection::ClearSection() {
    while (!IsEmpty())
        delete RemoveHead();
}

// ---------------------------------------------------------------------------------------
// CMemINIRes

unsigned char* CMemINIRes::GetData() {
    if (m_pRes == nullptr) return nullptr;
    m_pData = static_cast<unsigned char*>(m_pRes->Demand());
    return const_cast<unsigned char*>(m_pData);
}

unsigned int CMemINIRes::GetDataSize() {
    unsigned int size = 0;
    // The size is read only after Demand has succeeded, since Demand is what loads the bytes that
    // m_nSize describes.
    if (m_pRes != nullptr && m_pRes->Demand() != nullptr) size = m_pRes->m_nSize;
    m_nDataSize = size;
    return size;
}

void CMemINIRes::ReleaseData(unsigned char* /*data*/) {}

void CMemINIRes::SetData(const void* data, size_t size) {
    m_pData = static_cast<const unsigned char*>(data);
    m_nDataSize = data != nullptr ? size : 0;
    m_nPosition = 0;
    m_bEnd = false;
}

CString CMemINIRes::GetLine() {
    if (m_bEnd) return CString();
    CByteReader reader(m_pData, m_nDataSize);
    if (!reader.Seek(m_nPosition)) {
        m_bEnd = true;
        return CString();
    }

    const size_t start = m_nPosition;
    size_t end = start;
    while (end < m_nDataSize && m_pData[end] != '\r' && m_pData[end] != '\n')
        ++end;
    size_t next = end;
    // The whole run of break characters is skipped at once. For the 6 bytes "a\r\n\r\nb" the first
    // call stops at end 1, moves next to 5 and returns "a"; the second starts at 5 and returns
    // "b".
    while (next < m_nDataSize && (m_pData[next] == '\r' || m_pData[next] == '\n'))
        ++next;
    // The flag goes up together with the last line, not one call later, so a loop that tests IsEnd
    // before each GetLine still receives that line and then stops.
    if (next >= m_nDataSize) m_bEnd = true;
    m_nPosition = next;

    // Lines are C text for everything that handles them later: a zero byte ends the text.
    const uint8_t* text = reader.Bytes(end - start);
    size_t length = end - start;
    if (length == 0) return CString();
    if (const void* zero = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - text);
    // A string holds at most INT_MAX characters; a longer line is cut rather than lost.
    if (length > static_cast<size_t>(INT_MAX)) length = static_cast<size_t>(INT_MAX);
    return CString(reinterpret_cast<const char*>(text), static_cast<int>(length));
}

// ---------------------------------------------------------------------------------------
// CMemINIFile

CMemINIFile::~CMemINIFile() {
    if (m_bOpen) m_file.Close();
}

bool CMemINIFile::Open(const CString& path, eMode mode) {
    if (m_bOpen) m_file.Close();
    m_eMode = mode;
    m_path = path;
    m_bOpen = m_file.Open(path, static_cast<unsigned int>(mode) | 0x4000) != FALSE;
    return m_bOpen;
}

bool CMemINIFile::GetLine(CString& line) {
    if (!m_bOpen) return true;
    char ch;
    while (m_file.Read(&ch, 1) == 1 && ch != '\n')
        line += ch;
    return true;
}

// ---------------------------------------------------------------------------------------
// CMemINI

CMemINI::~CMemINI() { ClearINI(); }

void CMemINI::ClearINI() {
    // The list stores void*, and deleting a void* would run no destructor. The cast makes the
    // section's destructor run, which frees its values.
    while (!IsEmpty())
        delete static_cast<CMemINISection*>(RemoveHead());
    // The section it pointed to has just been deleted, and GetFast would otherwise read it.
    m_pCurrentSection = nullptr;
}

int CMemINI::Load(const CString& name) {
    ClearINI();
    CMemINIRes reader;
    reader.SetResRef(CResRef(name));
    unsigned char* data = reader.GetData();
    unsigned int size = reader.GetDataSize();
    if (data == nullptr || size == 0) return 0;
    // Pointer and size are already stored at this point; this call also rewinds the position and
    // clears the end flag.
    reader.SetData(data, size);
    int stored = ReadLines(reader);
    reader.ReleaseData(data);
    return stored;
}

int CMemINI::LoadFromMemory(const void* data, size_t size) {
    ClearINI();
    if (data == nullptr || size == 0) return 0;
    CMemINIRes reader;
    reader.SetData(data, size);
    return ReadLines(reader);
}

int CMemINI::ReadLines(CMemINIRes& reader) {
    int stored = 0;
    while (!reader.IsEnd()) {
        CString line = reader.GetLine();
        line.TrimLeft();
        line.TrimRight();
        const int length = line.GetLength();
        // The shortest lines that carry anything have three characters, such as "a=b" or "[x]".
        // Blank lines end here too.
        if (length < 3) continue;
        if (line[0] == '/' || line[0] == ';') continue;

        if (line[0] == '[') {
            const int close = line.Find(']');
            // Find gives -1 when there is no closing bracket, and such a line is ignored, leaving
            // the current section as it was. For "[ab] x" close is 3, so Mid(1, 2) yields "ab" and
            // the rest is dropped.
            if (close < 1) continue;
            CString sectionName = line.Mid(1, close - 1);
            sectionName.TrimLeft();
            sectionName.TrimRight();
            // GetSection makes a section it finds current, so a repeated header continues the
            // earlier section. Only a new section has to be made current by hand below.
            CMemINISection* section = GetSection(sectionName);
            if (section == nullptr) {
                section = new CMemINISection(sectionName);
                AddTail(section);
                m_pCurrentSection = section;
            }
            continue;
        }

        const int equals = line.Find('=');
        // A pair needs text on both sides of the first '='. The line is already trimmed, so "key=
        // " has become "key=", where equals is 3 and length - 1 is 3, and it is skipped.
        if (equals < 1 || equals == length - 1) continue;
        // Pairs that stand before the first section header have no owner and are dropped.
        if (m_pCurrentSection == nullptr) continue;
        CString key = line.Left(equals);
        key.TrimRight();
        // Only the first '=' separates, so "a=b=c" stores the value "b=c". The outer ends were
        // trimmed with the line, which leaves only the sides facing the '=' to trim.
        CString value = line.Mid(equals + 1);
        value.TrimLeft();
        m_pCurrentSection->Set(key, value);
        // Counts lines, not entries: a repeated key replaces its value and is counted again.
        ++stored;
    }
    // Parsing leaves the last header's section current; going back to the first gives lookups a
    // fixed starting point.
    if (!IsEmpty()) m_pCurrentSection = static_cast<CMemINISection*>(GetHead());
    return stored;
}

CMemINISection* CMemINI::GetSection(const CString& name) {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        CMemINISection* section = static_cast<CMemINISection*>(GetNext(pos));
        if (section->m_name.CompareNoCase(name) == 0) {
            m_pCurrentSection = section;
            return section;
        }
    }
    return nullptr;
}

CMemINIValue* CMemINI::Get(const CString& section, const CString& key) {
    CMemINISection* found = GetSection(section);
    return found != nullptr ? found->Get(key) : nullptr;
}

CMemINIValue* CMemINI::GetFast(const CString& section, const CString& key) {
    // A miss here is final. ReadLines keeps one section per name, so a search of the whole list
    // would reach the same section.
    if (m_pCurrentSection != nullptr && m_pCurrentSection->m_name.CompareNoCase(section) == 0)
        return m_pCurrentSection->Get(key);
    return Get(section, key);
}
