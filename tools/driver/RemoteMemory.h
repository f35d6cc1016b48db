#ifndef KQ_TOOLS_DRIVER_REMOTEMEMORY_H
#define KQ_TOOLS_DRIVER_REMOTEMEMORY_H

// A block of memory inside another process: messages whose arguments point to
// a structure (TCM_GETITEM, TCM_GETITEMRECT) are not carried across processes
// by the system, so the structure is placed in the receiving process.

#include <windows.h>

#include <cstddef>

namespace kq {
namespace drive {

class RemoteMemory {
public:
    RemoteMemory(DWORD processId, size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool Valid() const { return mAddress != nullptr; }
    // The block's address in the other process.
    void* Address() const { return mAddress; }
    bool Write(const void* data, size_t size, size_t offset = 0);
    bool Read(void* data, size_t size, size_t offset = 0) const;

    // Reads bytes at any address of another process.
    static bool ReadFrom(DWORD processId, const void* address, void* data, size_t size);

private:
    HANDLE mProcess = nullptr;
    void* mAddress = nullptr;
    size_t mSize = 0;
};

} // namespace drive
} // namespace kq

#endif
