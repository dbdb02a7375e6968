// libvorbisfile (1.3.7) loses what it made for a link of a chained stream whose headers turn out
// damaged while it searches the stream for its links (lsan.supp leaves those leaks to it). Each
// such input leaves blocks behind, and libFuzzer turns its per-input leak check off once a
// thousand inputs have. A target whose inputs reach the Ogg Vorbis reader wraps each input in a
// vorbis_leaks::Input: it watches the blocks the input allocates and, at its end, frees those
// still held whose allocation came from libvorbis or libvorbisfile (their own allocations: the
// engine's blocks are left alone, so that its leaks still show). Only under AddressSanitizer,
// whose allocation stacks tell the allocating library; elsewhere it does nothing.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QU_VORBIS_LEAKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QU_VORBIS_LEAKS 1
#endif

#ifdef QU_VORBIS_LEAKS
#include <link.h>
#include <sanitizer/asan_interface.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

#ifdef QU_VORBIS_LEAKS
// The sanitizers' allocation hooks (GCC ships no header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace vorbis_leaks {

#ifdef QU_VORBIS_LEAKS

// The blocks allocated while an input runs and not yet freed: an open-addressed set that
// allocates nothing (the hooks run inside the allocator). Full, it watches no more blocks.
class CHeldBlocks {
  public:
    static constexpr size_t SLOTS = size_t{1} << 16;

    void Add(uintptr_t block) {
        if (m_count >= SLOTS / 2) return;
        size_t at = Slot(block);
        while (m_slots[at] != 0) {
            if (m_slots[at] == block) return;
            at = (at + 1) & (SLOTS - 1);
        }
        m_slots[at] = block;
        ++m_count;
    }
    void Remove(uintptr_t block) {
        size_t at = Slot(block);
        while (m_slots[at] != block) {
            if (m_slots[at] == 0) return;
            at = (at + 1) & (SLOTS - 1);
        }
        m_slots[at] = 0;
        --m_count;
        // The entries after the hole that hash at or before it move back into it.
        for (size_t next = (at + 1) & (SLOTS - 1); m_slots[next] != 0; next = (next + 1) & (SLOTS - 1)) {
            const size_t home = Slot(m_slots[next]);
            if (((next - home) & (SLOTS - 1)) >= ((next - at) & (SLOTS - 1))) {
                m_slots[at] = m_slots[next];
                m_slots[next] = 0;
                at = next;
            }
        }
    }
    // Calls f for every block held, then holds none.
    template <class F> void Drain(F f) {
        if (m_count == 0) return;
        for (uintptr_t& slot : m_slots) {
            if (slot == 0) continue;
            const uintptr_t block = slot;
            slot = 0;
            f(block);
        }
        m_count = 0;
    }

  private:
    static size_t Slot(uintptr_t block) {
        return static_cast<size_t>((block >> 4) * 0x9E3779B97F4A7C15ull) & (SLOTS - 1);
    }

    uintptr_t m_slots[SLOTS] = {};
    size_t m_count = 0;
};

// The executable segments of the Vorbis libraries, found once.
struct CLibraryCode {
    static constexpr int MAX = 8;
    uintptr_t begin[MAX] = {};
    uintptr_t end[MAX] = {};
    int count = 0;

    bool Holds(uintptr_t pc) const {
        for (int i = 0; i < count; ++i)
            if (pc >= begin[i] && pc < end[i]) return true;
        return false;
    }
};

inline CHeldBlocks g_held;
inline std::atomic<bool> g_watching = false;
inline CLibraryCode g_library;

// Another thread (an audio device's) may allocate meanwhile.
inline std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

template <class F> void Locked(F f) {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
    f();
    g_lock.clear(std::memory_order_release);
}

inline void OnMalloc(const volatile void* block, size_t) {
    if (g_watching && block != nullptr) Locked([block] { g_held.Add(reinterpret_cast<uintptr_t>(block)); });
}

inline void OnFree(const volatile void* block) {
    if (g_watching && block != nullptr) Locked([block] { g_held.Remove(reinterpret_cast<uintptr_t>(block)); });
}

inline int AddLibrary(dl_phdr_info* info, size_t, void* data) {
    auto* code = static_cast<CLibraryCode*>(data);
    if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "libvorbis") == nullptr) return 0;
    for (int i = 0; i < info->dlpi_phnum && code->count < CLibraryCode::MAX; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
        code->begin[code->count] = info->dlpi_addr + segment.p_vaddr;
        code->end[code->count] = code->begin[code->count] + segment.p_memsz;
        ++code->count;
    }
    return 0;
}

inline void Start() {
    static const bool hooked = [] {
        dl_iterate_phdr(AddLibrary, &g_library);
        return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    }();
    g_watching = hooked;
}

inline void Finish() {
    Locked([] { g_watching = false; });
    g_held.Drain([](uintptr_t block) {
        void* frames[4] = {};
        int thread = 0;
        const size_t depth = __asan_get_alloc_stack(reinterpret_cast<void*>(block), frames, 4, &thread);
        // Frame 0 is the allocator's own; the library, when it allocated, is the next.
        for (size_t i = 0; i < depth; ++i) {
            if (g_library.Holds(reinterpret_cast<uintptr_t>(frames[i]))) {
                std::free(reinterpret_cast<void*>(block));
                return;
            }
        }
    });
}

#else

inline void Start() {}
inline void Finish() {}

#endif

// Watches the input's blocks from its construction to its end.
class Input {
  public:
    Input() { Start(); }
    ~Input() { Finish(); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
};

} // namespace vorbis_leaks
