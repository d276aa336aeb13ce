#pragma once
// Internal to the memtable layer: the row lists of a TMemTable (its stored rows and its
// view). A list is a gap buffer: the free room sits where the last change happened, so
// inserting and removing where the list was changed before (the current row's place)
// moves no other row. Every row remembers its slot in each list it is in, so the place
// of a row is found at once; only the rows that the gap passes over, and the rows behind
// it when the list grows, get new slots.
//
// TItem is the stored form (an owning or a plain pointer); TSlot::Of(row) gives the
// row's slot member for this list.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename TItem, typename TSlot> class TMemRowList {
public:
  static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

  std::size_t size() const { return Slots.size() - (GapEnd - GapBegin); }
  bool empty() const { return size() == 0; }

  const TItem &operator[](std::size_t index) const { return Slots[Physical(index)]; }
  auto Row(std::size_t index) const { return Raw(Slots[Physical(index)]); }

  // The place of row in the list; NotFound when it is not in it.
  template <typename TRowPtr> std::size_t Place(TRowPtr row) const {
    const std::size_t slot = TSlot::Of(*row);
    if (slot >= Slots.size() || (slot >= GapBegin && slot < GapEnd) || Raw(Slots[slot]) != row)
      return NotFound;
    return slot < GapBegin ? slot : slot - (GapEnd - GapBegin);
  }

  void Insert(std::size_t index, TItem item) {
    if (GapBegin == GapEnd)
      Grow(size() + 1);
    MoveGap(index);
    TSlot::Of(*Raw(item)) = GapBegin;
    Slots[GapBegin++] = std::move(item);
  }
  void PushBack(TItem item) { Insert(size(), std::move(item)); }

  // Removes and returns the item at index.
  TItem Erase(std::size_t index) {
    MoveGap(index);
    TItem item = std::move(Slots[GapEnd]);
    Slots[GapEnd++] = TItem{};
    return item;
  }

  // Room for count items without growing again.
  void Reserve(std::size_t count) {
    if (count > Slots.size())
      Grow(count);
  }

  // Replaces the whole list; the gap goes to the end.
  void Assign(std::vector<TItem> items) {
    Slots = std::move(items);
    GapBegin = GapEnd = Slots.size();
    for (std::size_t i = 0; i < Slots.size(); ++i)
      TSlot::Of(*Raw(Slots[i])) = i;
  }
  // Gives the items up in list order, leaving the list empty.
  std::vector<TItem> Release() {
    std::vector<TItem> items;
    items.reserve(size());
    for (std::size_t i = 0; i < Slots.size(); ++i)
      if (i < GapBegin || i >= GapEnd)
        items.push_back(std::move(Slots[i]));
    clear();
    return items;
  }
  // Empties the list and hands its storage out for the next Assign.
  std::vector<TItem> TakeStorage() {
    std::vector<TItem> storage = std::move(Slots);
    storage.clear();
    clear();
    return storage;
  }
  void clear() {
    Slots.clear();
    GapBegin = GapEnd = 0;
  }

  // Calls f with every item in list order.
  template <typename F> void ForEach(F &&f) const {
    for (std::size_t i = 0; i < GapBegin; ++i)
      f(Slots[i]);
    for (std::size_t i = GapEnd; i < Slots.size(); ++i)
      f(Slots[i]);
  }

private:
  template <typename T> static T *Raw(T *item) { return item; }
  template <typename T> static T *Raw(const std::unique_ptr<T> &item) { return item.get(); }

  std::size_t Physical(std::size_t index) const {
    return index < GapBegin ? index : index + (GapEnd - GapBegin);
  }

  void MoveGap(std::size_t index) {
    while (GapBegin > index) {
      --GapBegin;
      --GapEnd;
      Slots[GapEnd] = std::move(Slots[GapBegin]);
      TSlot::Of(*Raw(Slots[GapEnd])) = GapEnd;
    }
    while (GapBegin < index) {
      Slots[GapBegin] = std::move(Slots[GapEnd]);
      TSlot::Of(*Raw(Slots[GapBegin])) = GapBegin;
      ++GapBegin;
      ++GapEnd;
    }
  }

  // At least count items fit afterwards; the capacity at least doubles.
  void Grow(std::size_t count) {
    std::size_t capacity = std::max<std::size_t>(16, 2 * Slots.size());
    while (capacity < count)
      capacity *= 2;
    std::vector<TItem> grown(capacity);
    const std::size_t tail = Slots.size() - GapEnd;
    for (std::size_t i = 0; i < GapBegin; ++i)
      grown[i] = std::move(Slots[i]);
    for (std::size_t i = 0; i < tail; ++i) {
      const std::size_t to = capacity - tail + i;
      grown[to] = std::move(Slots[GapEnd + i]);
      TSlot::Of(*Raw(grown[to])) = to;
    }
    Slots = std::move(grown);
    GapEnd = capacity - tail;
  }

  std::vector<TItem> Slots; // the items with the gap [GapBegin, GapEnd) among them
  std::size_t GapBegin = 0;
  std::size_t GapEnd = 0;
};
