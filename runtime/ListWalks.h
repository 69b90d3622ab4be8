#pragma once
#include <cstddef>
#include <limits>
#include <vector>

/// The passes in progress over lists that the callbacks they call may change. A pass goes by position
/// over the live list; every insertion and removal is reported here and moves the passes over that
/// list, so a pass skips no entry, calls none twice and never reaches one that was removed.
class ListWalks {
 public:
  /// Where one pass stands: the position of its next entry, and the end it stops at (entries inserted
  /// at or past a bounded end are not reached).
  struct Position {
    const void* list = nullptr;  // null once the list is gone: the pass is over
    size_t next = 0;
    size_t end = std::numeric_limits<size_t>::max();
  };

  /// One pass over list, registered for as long as it is in scope (also when a callback raises).
  template <class List>
  class Walk {
   public:
    /// bounded: reach only the entries the list holds now, not those added during the pass.
    Walk(ListWalks& walks, List& list, bool bounded) : walks_(walks), list_(list) {
      position_.list = &list;
      if (bounded) position_.end = list.size();
      walks_.positions_.push_back(&position_);
    }
    ~Walk() { walks_.Forget(&position_); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    /// The next entry to call, or null when the pass is over.
    typename List::value_type* Next() {
      if (!position_.list || position_.next >= position_.end || position_.next >= list_.size()) return nullptr;
      return &list_[position_.next++];
    }

   private:
    ListWalks& walks_;
    List& list_;
    Position position_;
  };

  /// To be called after an entry was inserted at index of list.
  void Inserted(const void* list, size_t index);
  /// To be called after the entry at index of list was removed.
  void Removed(const void* list, size_t index);
  /// To be called before list is destroyed: the passes over it end.
  void Dropped(const void* list);

 private:
  void Forget(const Position* position);
  std::vector<Position*> positions_;
};
