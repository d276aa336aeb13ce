#pragma once
// Internal to the memtable layer: the row lists of a TMemTable (its stored rows and its
// view). A list is a gap buffer: the free room sits where the last change happened, so
// inserting and removing where the list was changed before (the current row's place)
// moves no other row. Every row remembers its slot in each list it is in, so the place
// of a row is found at once; only the rows that the gap passes over, and the rows behind
// it when the list grows, get new slots. A list assigned whole numbers its rows only when
// a place is first asked for that a row's old slot does not answer, so selecting a view
// anew does not write to every row it selects (a master walk selects a detail view per
// step and reads none of its places).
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

  std::size_t size() const { return FSlots.size() - (FGapEnd - FGapBegin); }
  bool empty() const { return size() == 0; }

  const TItem &operator[](std::size_t index) const { return FSlots[Physical(index)]; }
  auto Row(std::size_t index) const { return Raw(FSlots[Physical(index)]); }

  // The place of row in the list; NotFound when it is not in it.
  template <typename TRowPtr> std::size_t Place(TRowPtr row) const {
    std::size_t slot = TSlot::Of(*row);
    if (!Holds(slot, row)) {
      if (FNumbered)
        return NotFound;
      Number();
      slot = TSlot::Of(*row);
      if (!Holds(slot, row))
        return NotFound;
    }
    return slot < FGapBegin ? slot : slot - (FGapEnd - FGapBegin);
  }

  void Insert(std::size_t index, TItem item) {
    Number();
    if (FGapBegin == FGapEnd)
      Grow(size() + 1);
    MoveGap(index);
    TSlot::Of(*Raw(item)) = FGapBegin;
    FSlots[FGapBegin++] = std::move(item);
  }
  void PushBack(TItem item) { Insert(size(), std::move(item)); }

  // Removes and returns the item at index.
  TItem Erase(std::size_t index) {
    Number();
    MoveGap(index);
    TItem item = std::move(FSlots[FGapEnd]);
    FSlots[FGapEnd++] = TItem{};
    return item;
  }

  // Room for count items without growing again.
  void Reserve(std::size_t count) {
    if (count > FSlots.size())
      Grow(count);
  }

  // Replaces the whole list; the gap goes to the end.
  void Assign(std::vector<TItem> items) {
    FSlots = std::move(items);
    FGapBegin = FGapEnd = FSlots.size();
    FNumbered = FSlots.empty();
  }
  // Gives the items up in list order, leaving the list empty.
  std::vector<TItem> Release() {
    std::vector<TItem> items;
    items.reserve(size());
    for (std::size_t i = 0; i < FSlots.size(); ++i)
      if (i < FGapBegin || i >= FGapEnd)
        items.push_back(std::move(FSlots[i]));
    clear();
    return items;
  }
  // Empties the list and hands its storage out for the next Assign.
  std::vector<TItem> TakeStorage() {
    std::vector<TItem> storage = std::move(FSlots);
    storage.clear();
    clear();
    return storage;
  }
  void clear() {
    FSlots.clear();
    FGapBegin = FGapEnd = 0;
    FNumbered = true;
  }

  // Calls f with every item in list order.
  template <typename F> void ForEach(F &&f) const {
    for (std::size_t i = 0; i < FGapBegin; ++i)
      f(FSlots[i]);
    for (std::size_t i = FGapEnd; i < FSlots.size(); ++i)
      f(FSlots[i]);
  }

private:
  template <typename T> static T *Raw(T *item) { return item; }
  template <typename T> static T *Raw(const std::unique_ptr<T> &item) { return item.get(); }

  template <typename TRowPtr> bool Holds(std::size_t slot, TRowPtr row) const {
    return slot < FSlots.size() && (slot < FGapBegin || slot >= FGapEnd) &&
           Raw(FSlots[slot]) == row;
  }

  // Gives every row its slot, once after an Assign.
  void Number() const {
    if (FNumbered)
      return;
    for (std::size_t i = 0; i < FSlots.size(); ++i)
      if (i < FGapBegin || i >= FGapEnd)
        TSlot::Of(*Raw(FSlots[i])) = i;
    FNumbered = true;
  }

  std::size_t Physical(std::size_t index) const {
    return index < FGapBegin ? index : index + (FGapEnd - FGapBegin);
  }

  void MoveGap(std::size_t index) {
    while (FGapBegin > index) {
      --FGapBegin;
      --FGapEnd;
      FSlots[FGapEnd] = std::move(FSlots[FGapBegin]);
      TSlot::Of(*Raw(FSlots[FGapEnd])) = FGapEnd;
    }
    while (FGapBegin < index) {
      FSlots[FGapBegin] = std::move(FSlots[FGapEnd]);
      TSlot::Of(*Raw(FSlots[FGapBegin])) = FGapBegin;
      ++FGapBegin;
      ++FGapEnd;
    }
  }

  // At least count items fit afterwards; the capacity at least doubles.
  void Grow(std::size_t count) {
    std::size_t capacity = std::max<std::size_t>(16, 2 * FSlots.size());
    while (capacity < count)
      capacity *= 2;
    std::vector<TItem> grown(capacity);
    const std::size_t tail = FSlots.size() - FGapEnd;
    for (std::size_t i = 0; i < FGapBegin; ++i)
      grown[i] = std::move(FSlots[i]);
    for (std::size_t i = 0; i < tail; ++i) {
      const std::size_t to = capacity - tail + i;
      grown[to] = std::move(FSlots[FGapEnd + i]);
      TSlot::Of(*Raw(grown[to])) = to;
    }
    FSlots = std::move(grown);
    FGapEnd = capacity - tail;
  }

  std::vector<TItem> FSlots; // the items with the gap [GapBegin, GapEnd) among them
  std::size_t FGapBegin = 0;
  std::size_t FGapEnd = 0;
  // Every row's slot is its place in Slots; false after an Assign until Number.
  mutable bool FNumbered = true;
};
