/*
 * Keeps one secret in an anonymous private mapping that is replaced only when a longer text needs
 * more room; whatever drops or replaces the contents zeroes the whole capacity, not just the bytes
 * in use.
 */
#include "TSecret.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace {

// Overwrites bytes in a way the compiler may not leave out.
void Zero(char *data, std::size_t size) noexcept {
  volatile char *p = data;
  for (std::size_t i = 0; i < size; ++i)
    p[i] = 0;
}

} // namespace

TSecret::~TSecret() {
  Release();
}

void TSecret::Assign(std::string_view text) {
  Clear();
  if (text.size() > FCapacity) {
    // Runs before the new mapping, so a failed mmap leaves an empty object with null data and zero
    // capacity.
    Release();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 10 bytes take 4096 and 4096 bytes take 8192: at least one zero follows
    // the text.
    const std::size_t capacity = (text.size() / page + 1) * page;
    void *pages =
        mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
      throw std::bad_alloc();
    FData = static_cast<char *>(pages);
    FCapacity = capacity;
    FOutOfDumps = madvise(pages, capacity, MADV_DONTDUMP) == 0;
    FLocked = mlock(pages, capacity) == 0;
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    FData[i] = text[i];
  FSize = text.size();
}

void TSecret::Clear() noexcept {
  if (FData != nullptr)
    Zero(FData, FCapacity);
  FSize = 0;
}

void TSecret::Release() noexcept {
  if (FData == nullptr)
    return;
  Zero(FData, FCapacity);
  if (FLocked)
    munlock(FData, FCapacity);
  munmap(FData, FCapacity);
  FData = nullptr;
  FCapacity = 0;
  FSize = 0;
  FLocked = false;
  FOutOfDumps = false;
}
