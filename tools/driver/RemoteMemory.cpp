/*
 * Allocates a read-write block inside another process and copies bytes to and from it. If opening
 * the process or allocating fails, mAddress stays null, Valid reports false, and Write and Read
 * refuse. The block lives as long as the object, so its address must not be used after that.
 */
#include "tools/driver/RemoteMemory.h"

namespace kq {
namespace drive {

RemoteMemory::RemoteMemory(DWORD processId, size_t size) : mSize(size) {
    mProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!mProcess) return;
    mAddress = VirtualAllocEx(mProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory() {
    // The block is freed while the handle is still open; MEM_RELEASE requires a size of 0 and
    // frees the whole allocation.
    if (mAddress) VirtualFreeEx(mProcess, mAddress, 0, MEM_RELEASE);
    if (mProcess) CloseHandle(mProcess);
}

bool RemoteMemory::Write(const void* data, size_t size, size_t offset) {
    if (!mAddress || offset + size > mSize) return false;
    SIZE_T done = 0;
    // A partial copy counts as failure.
    return WriteProcessMemory(mProcess, static_cast<char*>(mAddress) + offset, data, size, &done) && done == size;
}

bool RemoteMemory::Read(void* data, size_t size, size_t offset) const {
    if (!mAddress || offset + size > mSize) return false;
    SIZE_T done = 0;
    return ReadProcessMemory(mProcess, static_cast<char*>(mAddress) + offset, data, size, &done) && done == size;
}

bool RemoteMemory::ReadFrom(DWORD processId, const void* address, void* data, size_t size) {
    HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, processId);
    if (!process) return false;
    SIZE_T done = 0;
    bool ok = ReadProcessMemory(process, address, data, size, &done) && done == size;
    CloseHandle(process);
    return ok;
}

} // namespace drive
} // namespace kq
