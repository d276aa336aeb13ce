#pragma once
// A secret (a password) in memory of its own: whole pages mapped for it alone, locked into
// RAM so that they are never written to swap (mlock), left out of core dumps
// (MADV_DONTDUMP), and overwritten with zeros whenever the secret is replaced or cleared and
// before the pages are given back. Nothing of it is ever copied elsewhere by this class.
// When the system refuses the lock (RLIMIT_MEMLOCK), the secret is still kept and wiped;
// Locked() then answers false.
#include <cstddef>
#include <string_view>

class TSecret {
public:
  TSecret() = default;
  ~TSecret();
  TSecret(const TSecret &) = delete;
  TSecret &operator=(const TSecret &) = delete;

  // Wipes the secret held, then holds text. Throws std::bad_alloc when no pages can be had.
  void Assign(std::string_view text);
  // Wipes the secret held; the pages stay for the next one.
  void Clear() noexcept;

  std::string_view View() const { return {FData, FSize}; }
  bool Empty() const { return FSize == 0; }
  bool Equals(std::string_view text) const { return View() == text; }

  // For tests that inspect the buffer: all of its bytes (the secret, then zeros), whether
  // its pages are locked, and whether they are left out of core dumps.
  std::string_view Buffer() const { return {FData, FCapacity}; }
  bool Locked() const { return FLocked; }
  bool OutOfDumps() const { return FOutOfDumps; }

private:
  void Release() noexcept;

  char *FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
  bool FLocked = false;
  bool FOutOfDumps = false;
};
