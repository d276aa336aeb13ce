#pragma once
// Internal to the memtable layer: the key index of a linked TMemTable, a hash table of
// key values to the rows that hold them. The keys live in one array in the order they
// were first seen and the table of slots holds only their numbers, so a lookup reads one
// slot and one key, and a walk over keys in that order reads the array straight through.
// The rows of a key are kept in its entry while there are at most two of them, so such
// a walk reads nothing else. Keys are never removed one by one (an emptied key keeps an
// empty list); Clear drops them all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <typename TKey, typename TRowPtr> class TMemKeyIndex {
public:
  // The rows of one key, in the order the caller keeps them.
  class TRows {
  public:
    const TRowPtr *begin() const { return FHeap.empty() ? FInline : FHeap.data(); }
    const TRowPtr *end() const { return begin() + FCount; }
    std::size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }

    void Insert(std::size_t index, TRowPtr row) {
      if (FHeap.empty() && FCount < InlineRows) {
        std::move_backward(FInline + index, FInline + FCount, FInline + FCount + 1);
        FInline[index] = row;
      } else {
        if (FHeap.empty())
          FHeap.assign(FInline, FInline + FCount);
        FHeap.insert(FHeap.begin() + static_cast<std::ptrdiff_t>(index), row);
      }
      ++FCount;
    }
    void PushBack(TRowPtr row) { Insert(FCount, row); }

    // Removes every occurrence of row.
    void Remove(TRowPtr row) {
      if (FHeap.empty()) {
        FCount = static_cast<std::size_t>(std::remove(FInline, FInline + FCount, row) - FInline);
        return;
      }
      FHeap.erase(std::remove(FHeap.begin(), FHeap.end(), row), FHeap.end());
      FCount = FHeap.size();
      if (FCount <= InlineRows) {
        std::copy(FHeap.begin(), FHeap.end(), FInline);
        FHeap.clear();
      }
    }

  private:
    static constexpr std::size_t InlineRows = 2;
    TRowPtr FInline[InlineRows]{};
    std::vector<TRowPtr> FHeap; // every row, once there are more than InlineRows
    std::size_t FCount = 0;
  };

  // The rows of key; null when the key was never indexed. A master walking its rows asks
  // for the keys in the order they were first seen here, so the key found last and the
  // one after it are tried before the table of slots: such a walk reads the keys straight
  // through and never the slots, which are spread over a table larger than the caches.
  TRows *Find(const TKey &key) {
    if (FSlots.empty())
      return nullptr;
    for (std::size_t entry = FLastFound; entry < FEntries.size() && entry <= FLastFound + 1;
         ++entry)
      if (FEntries[entry].Key == key) {
        FLastFound = entry;
        return &FEntries[entry].Rows;
      }
    const std::size_t hash = std::hash<TKey>{}(key);
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const std::uint32_t slot = FSlots[i];
      if (slot == 0)
        return nullptr;
      TEntry &entry = FEntries[slot - 1];
      if (entry.Hash == hash && entry.Key == key) {
        FLastFound = slot - 1;
        return &entry.Rows;
      }
    }
  }

  // The rows of key, an empty list for a new key.
  TRows &operator[](const TKey &key) {
    if (TRows *rows = Find(key))
      return *rows;
    if (2 * (FEntries.size() + 1) > FSlots.size())
      Rehash(std::max<std::size_t>(64, 2 * FSlots.size()));
    const std::size_t hash = std::hash<TKey>{}(key);
    FEntries.push_back({key, hash, {}});
    Place(FEntries.size() - 1);
    return FEntries.back().Rows;
  }

  void Clear() {
    FEntries.clear();
    FSlots.clear();
    FLastFound = 0;
  }

private:
  struct TEntry {
    TKey Key;
    std::size_t Hash;
    TRows Rows;
  };

  std::size_t Mask() const { return FSlots.size() - 1; }

  void Place(std::size_t entry) {
    std::size_t i = FEntries[entry].Hash & Mask();
    while (FSlots[i] != 0)
      i = (i + 1) & Mask();
    FSlots[i] = static_cast<std::uint32_t>(entry + 1);
  }

  void Rehash(std::size_t size) {
    FSlots.assign(size, 0);
    for (std::size_t entry = 0; entry < FEntries.size(); ++entry)
      Place(entry);
  }

  std::vector<TEntry> FEntries;
  std::vector<std::uint32_t> FSlots; // entry number + 1, 0 for a free slot; a power of two
  std::size_t FLastFound = 0;        // the entry Find answered last
};
