/*
 * Finds an effect animation's values by name in an open-addressed table with linear probing.
 * AddKey and FindKey both start at the slot Hash gives and step forward with wrap-around, so a
 * lookup follows the path the insertion took. No method frees a single slot, which is why a search
 * may stop at the first free one. Hash depends on the slot count, so a change of size has to add
 * the used entries again.
 */
#include "game/cvvchash.h"

#include <algorithm>
#include <cstring>

namespace {

struct BuiltIn {
    const char* name;
    uint16_t priority;
    uint32_t renderType;
    uint32_t renderMask;
};

const BuiltIn BUILT_IN[] = {
    {"SPFIRESR", 15, 0, 1},  {"SPFIRESB", 14, 1, 0},  {"SPFIREST", 15, 0, 2},  {"SPFIRESA", 14, 2, 0},
    {"SPPOWATK", 10, 1, 0},  {"SPAURAFT", 10, 1, 0},  {"SPTURNI2", 15, 1, 0},  {"SPMAGGLO", 15, 0, 8},
    {"DEATHWRD", 15, 0, 8},  {"MINORGLB", 15, 8, 0},  {"SPARM2", 5, 8, 0},     {"SPARMOUR", 5, 8, 0},
    {"SPBLDBTM", 15, 16, 0}, {"SPBLDTOP", 15, 16, 0}, {"SPGLBBLD", 15, 0, 16}, {"SPMINDAT", 10, 0, 4},
    {"SPFLAYER", 10, 0, 4},  {"SPELEMND", 10, 0, 4},  {"SPCONFUS", 5, 4, 0},
};

} // namespace

const uint32_t CVVCHash::PRIME[CVVCHash::PRIME_COUNT] = {2,  3,  5,  7,   11,  13,  17,  19,  23,  29, 31, 37,
                                                         41, 43, 47, 53,  59,  61,  67,  71,  73,  79, 83, 89,
                                                         91, 93, 97, 101, 103, 107, 113, 127, 131, 137};

// The slots and their count are set before Load runs, because AddKey hashes modulo m_nSlots.
CVVCHash::CVVCHash() : m_pEntries(new CVVCHashEntry[INITIAL_SLOTS]), m_nSlots(INITIAL_SLOTS) { Load(); }

void CVVCHash::Load() {
    for (const BuiltIn& b : BUILT_IN) {
        CVVCHashEntry entry;
        entry.m_resRef = CResRef(b.name);
        entry.m_priority = b.priority;
        entry.m_renderType = b.renderType;
        entry.m_renderMask = b.renderMask;
        AddKey(entry);
    }
}

void CVVCHash::ClearAll() {
    for (int i = 0; i < m_nSlots; ++i)
        m_pEntries[i] = CVVCHashEntry();
    Load();
}

// Adds the sum of the character values to their running product, modulo the slots. With 100 slots
// "AB" gives (65 % 47) * 2 = 36 and (66 % 47) * 3 = 57; 93 + 36 * 57 = 2145, so slot 45.
unsigned CVVCHash::Hash(const CResRef& name) const {
    const CString text = name.GetResRefStr();
    const char* characters = text;
    const size_t length = std::min<size_t>(std::strlen(characters), 8);
    const uint32_t slots = static_cast<uint32_t>(m_nSlots);
    // The modulo keeps the slot valid in a table of one slot, where 1 % 1 is 0.
    if (length == 0) return 1u % slots;
    const auto value = [&](size_t i) {
        // Each character is a signed byte widened before the modulo, as the table was built.
        const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(characters[i])));
        return (c % 47u) * PRIME[i];
    };
    uint32_t h = value(0);
    uint32_t m = h % slots;
    for (size_t i = 1; i < length; ++i) {
        const uint32_t v = value(i);
        h += v;
        m *= v % slots;
    }
    h += m;
    return h % slots;
}

CVVCHashEntry* CVVCHash::FindKey(const CResRef& name) {
    const unsigned start = Hash(name);
    unsigned slot = start;
    // Ends after one full round, so a full table without the name gives null.
    do {
        CVVCHashEntry& entry = m_pEntries[slot];
        if (!entry.m_resRef.IsValid()) return nullptr;
        if (entry.m_resRef == name) return &entry;
        slot = (slot + 1) % static_cast<unsigned>(m_nSlots);
    } while (slot != start);
    return nullptr;
}

uint16_t CVVCHash::GetPriority(const CResRef& name) {
    const CVVCHashEntry* entry = FindKey(name);
    return entry != nullptr ? entry->m_priority : DEFAULT_PRIORITY;
}

int CVVCHash::AddKey(CVVCHashEntry& entry) {
    // The caller's entry itself changes to upper case, before it is hashed and compared.
    entry.m_resRef.MakeUpper();
    if (!entry.m_resRef.IsValid()) return 0;
    const unsigned start = Hash(entry.m_resRef);
    unsigned slot = start;
    do {
        CVVCHashEntry& at = m_pEntries[slot];
        if (!at.m_resRef.IsValid() || at.m_resRef == entry.m_resRef) {
            at = entry;
            return 1;
        }
        slot = (slot + 1) % static_cast<unsigned>(m_nSlots);
    } while (slot != start);
    Resize(2 * m_nSlots);
    AddKey(entry);
    return 0;
}

void CVVCHash::Resize(int n) {
    if (n < 1) n = 1;
    // The old slots move aside first, and m_nSlots changes before the loop, since AddKey writes to
    // m_pEntries and hashes with m_nSlots.
    std::unique_ptr<CVVCHashEntry[]> old(std::move(m_pEntries));
    const int oldSlots = m_nSlots;
    m_pEntries.reset(new CVVCHashEntry[static_cast<size_t>(n)]);
    m_nSlots = n;
    for (int i = 0; i < oldSlots; ++i)
        if (old[i].m_resRef.IsValid()) AddKey(old[i]);
}
